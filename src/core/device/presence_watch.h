#pragma once
// The presence watch: one thread that finds the keyboard's command collection,
// installs it as the link's command channel, notices when it goes away, and runs
// the connection handler on each change. It sleeps on the backend's presence
// events where it has them, and polls only where it has none.
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "core/common/core_events.h"
#include "core/device/device_link.h"

namespace tarvolin {

inline constexpr int kQuietStartPauseMs = 10;
// For backends without presence events (and ones that lost theirs):
inline constexpr int kPresentPollMs = 100;   // presence test while connected
inline constexpr int kAbsentPollMs = 1000;   // enumeration while absent
// A keyboard listed but not taken is looked at again after this, then after
// twice as long each time up to the polls above: a server or node that was still
// coming up is taken at once, one held by another program costs little.
inline constexpr int kFirstRetryMs = 25;

class PresenceWatch {
 public:
  // Called on the watch's thread when a keyboard was listed but could not be
  // opened, with the transport's reason, once per distinct reason; and with an
  // empty reason when that is over (the keyboard opened, or is no longer listed).
  using OpenErrorHandler = std::function<void(const std::string&)>;

  PresenceWatch(DeviceLink& link, CoreEvents& events, OpenErrorHandler onOpenError = {});
  ~PresenceWatch();
  PresenceWatch(const PresenceWatch&) = delete;
  PresenceWatch& operator=(const PresenceWatch&) = delete;

  void Start();
  // Ends the thread: a pause ends at once, a transfer in progress on the command
  // channel is aborted. The link is left disconnected with no command channel.
  void Stop();

 private:
  void Run(std::stop_token stop);
  void InitialProbe();
  void CheckStillPresent();
  // True when the watch must look again without an event to wait for: the
  // listing failed, or a keyboard is listed but could not be taken this time.
  bool LookForKeyboard(bool firstPass);
  void ReportOpenError(const std::string& error);
  // Makes channel the link's command channel and sets connected, unless a stop
  // was requested; false then (the channel is dropped).
  bool Install(std::unique_ptr<HidChannel> channel);
  void AbortForStop();

  DeviceLink& link_;
  CoreEvents& events_;
  OpenErrorHandler onOpenError_;
  std::string commandPath_;
  std::string lastOpenError_;
  std::mutex stopMutex_;
  bool stopping_ = false;  // guarded by stopMutex_
  std::jthread thread_;
};

}  // namespace tarvolin
