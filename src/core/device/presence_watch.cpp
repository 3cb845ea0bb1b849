#include "core/device/presence_watch.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stop_token>

#include "core/device/connection.h"
#include "core/device/device_match.h"
#include "core/device/stoppable_sleep.h"

namespace tarvolin {

PresenceWatch::PresenceWatch(DeviceLink& link, CoreEvents& events, OpenErrorHandler onOpenError)
    : link_(link), events_(events), onOpenError_(std::move(onOpenError)) {}

PresenceWatch::~PresenceWatch() { Stop(); }

void PresenceWatch::Start() {
  if (thread_.joinable()) return;
  {
    std::lock_guard lock(stopMutex_);
    stopping_ = false;  // a stopped watch starts afresh
  }
  commandPath_.clear();
  lastOpenError_.clear();
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void PresenceWatch::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
  link_.SetConnected(false);
  link_.SetCommandChannel(nullptr);
}

void PresenceWatch::AbortForStop() {
  std::lock_guard lock(stopMutex_);
  stopping_ = true;
  link_.SetConnected(false);
  link_.AbortCommandChannel();
}

bool PresenceWatch::Install(std::unique_ptr<HidChannel> channel) {
  std::lock_guard lock(stopMutex_);
  if (stopping_) return false;
  link_.SetCommandChannel(std::move(channel));
  link_.SetConnected(true);
  return true;
}

void PresenceWatch::Run(std::stop_token stop) {
  // An exchange of the connection handler may be waiting for a reply; a stop
  // request ends it rather than waiting out its attempts.
  std::stop_callback abortTransfer(stop, [this] { AbortForStop(); });
  if (link_.StartQuiet() &&
      !SleepUnlessStopped(stop, std::chrono::milliseconds(kQuietStartPauseMs))) {
    return;
  }
  // Made before the first listing, so that a change after it ends the first wait.
  const std::unique_ptr<HidPresenceEvents> events = link_.Backend().WatchPresence();
  std::stop_callback endWait(stop, [&events] {
    if (events) events->Interrupt();
  });
  InitialProbe();
  bool firstPass = true;
  int retryPause = kFirstRetryMs;
  while (!stop.stop_requested()) {
    // A keyboard that is there but could not be taken (busy with another
    // program, no answer, no permission yet) sends no further event: try again.
    bool retry = false;
    if (link_.Connected()) CheckStillPresent();
    // A keyboard just found gone is looked for at once: the change that told of
    // its going may also stand for its coming back (an unplug and a plug seen as
    // one change), after which no further change would come.
    if (!link_.Connected()) {
      retry = LookForKeyboard(firstPass);
      firstPass = false;
    }
    const bool connected = link_.Connected();
    const int pause = connected ? kPresentPollMs : kAbsentPollMs;
    if (retry) {
      if (!SleepUnlessStopped(stop, std::chrono::milliseconds(std::min(retryPause, pause)))) return;
      retryPause = std::min(retryPause * 2, pause);
      continue;
    }
    retryPause = kFirstRetryMs;
    if (events) {
      // Nothing to do until the backend reports a change: no periodic wake-up.
      if (events->Wait(connected ? commandPath_ : std::string(), pause) == HidPresenceEvents::Wake::Interrupted)
        return;
    } else if (!SleepUnlessStopped(stop, std::chrono::milliseconds(pause))) {
      return;
    }
  }
}

// One information-block read on the first keyboard found, before the watch
// proper begins; its answer is not used.
void PresenceWatch::InitialProbe() {
  std::vector<HidCollectionInfo> infos;
  if (!link_.Backend().Enumerate(infos)) return;
  auto channel = OpenConfigCollection(link_.Backend(), infos, nullptr);
  if (!channel || !Install(std::move(channel))) return;
  std::array<std::uint8_t, kInfoSize> info{};
  DevReadInfo(link_, info);
  link_.SetConnected(false);
  link_.SetCommandChannel(nullptr);
}

void PresenceWatch::CheckStillPresent() {
  if (link_.Backend().StillPresent(commandPath_)) return;
  link_.SetConnected(false);
  // Nothing more can be said to the keyboard; a transfer still waiting on the
  // channel fails at once instead of running out its attempts.
  link_.SetCommandChannel(nullptr);
  OnConnectionChanged(link_, events_, false);
}

void PresenceWatch::ReportOpenError(const std::string& error) {
  if (error == lastOpenError_) return;
  lastOpenError_ = error;
  if (onOpenError_) onOpenError_(error);
}

bool PresenceWatch::LookForKeyboard(bool firstPass) {
  std::vector<HidCollectionInfo> infos;
  bool listed = false;
  // A failed listing is taken as "no keyboard this time"; the next pass tries again.
  const bool enumerated = link_.Backend().Enumerate(infos);
  if (enumerated) {
    listed = std::any_of(infos.begin(), infos.end(), IsConfigCollection);
    std::string error;
    auto channel = OpenConfigCollection(link_.Backend(), infos, &error);
    // The handler hears each new reason a listed keyboard could not be opened,
    // and an empty one when that is over (opened, or no longer listed).
    if (channel) {
      ReportOpenError({});
      commandPath_ = channel->Info().path;
      if (Install(std::move(channel))) OnConnectionChanged(link_, events_, true);
    } else {
      ReportOpenError(listed ? error : std::string());
    }
  }
  if (firstPass) {
    OnConnectionChanged(link_, events_, link_.Connected());
    if (!link_.Connected()) {
      // Started (not into the tray) with no keyboard: the window opens all the
      // same, saying why, and fills itself when the keyboard comes.
      if (!link_.StartQuiet()) events_.ShowMain();
      link_.SetStartQuiet(true);
    }
  }
  // Neither a failed listing nor a keyboard listed but not taken sends an event.
  return (!enumerated || listed) && !link_.Connected();
}

}  // namespace tarvolin
