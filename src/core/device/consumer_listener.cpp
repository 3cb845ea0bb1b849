#include "core/device/consumer_listener.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "core/device/connection.h"
#include "core/device/device_match.h"
#include "core/device/hid/report_descriptor.h"
#include "core/device/stoppable_sleep.h"

namespace tarvolin {

namespace {

constexpr std::size_t kFallbackReportLength = 64;

// Index of the consumer-control top-level collection in a parsed descriptor.
std::optional<std::size_t> ConsumerCollectionIndex(const ReportDescriptor& desc) {
  for (std::size_t i = 0; i < desc.collections.size(); ++i) {
    const HidTopCollection& c = desc.collections[i];
    if (c.usagePage == kConsumerUsagePage && c.usage == kConsumerUsage) return i;
  }
  return std::nullopt;
}

// The first usage of the first data item, when this report filled that item.
std::uint16_t FirstUsage(const std::vector<HidDataItem>& items, Bytes report) {
  if (items.empty() || report.empty()) return 0;
  const HidDataItem& first = items.front();
  if (!first.isButton || first.reportId != report[0] || first.usages.empty()) return 0;
  return first.usages.front();
}

}  // namespace

ConsumerListener::ConsumerListener(HidBackend& backend, CoreEvents& events, UsageObserver observer)
    : backend_(backend), events_(events), observer_(std::move(observer)), icons_(events) {}

ConsumerListener::~ConsumerListener() { Stop(); }

void ConsumerListener::Start() {
  if (thread_.joinable()) return;
  thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void ConsumerListener::Stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void ConsumerListener::Run(std::stop_token stop) {
  std::stop_callback abortRead(stop, [this] {
    std::lock_guard lock(channelMutex_);
    if (channel_) channel_->Abort();
  });
  // Made before the first listing, so that a keyboard plugged after it ends the wait.
  const std::unique_ptr<HidPresenceEvents> events = backend_.WatchPresence();
  std::stop_callback endWait(stop, [&events] {
    if (events) events->Interrupt();
  });
  while (!stop.stop_requested()) {
    std::vector<HidCollectionInfo> infos;
    // A collection listed but not opened sends no further event: try again.
    bool retry = false;
    // A failed listing is taken as "no keyboard this time"; the next round tries again.
    if (backend_.Enumerate(infos)) {
      for (const HidCollectionInfo& info : infos) {
        if (!IsConsumerCollection(info)) continue;
        std::shared_ptr<HidChannel> channel = backend_.Open(info.path, true, false, nullptr);
        retry = !channel || !IsConsumerCollection(channel->Info());
        if (retry) continue;
        {
          std::lock_guard lock(channelMutex_);
          channel_ = channel;
        }
        // A stop that came before channel_ was set found nothing to abort.
        if (!stop.stop_requested()) Serve(*channel, stop);
        std::lock_guard lock(channelMutex_);
        channel_.reset();
        break;
      }
    }
    if (events && !retry) {
      if (events->Wait({}, kListenerRetryMs) == HidPresenceEvents::Wake::Interrupted) return;
    } else if (!SleepUnlessStopped(stop, std::chrono::milliseconds(kListenerRetryMs))) {
      return;
    }
  }
}

// Reads reports until a read fails (keyboard unplugged, or Stop).
void ConsumerListener::Serve(HidChannel& channel, std::stop_token stop) {
  ReportDescriptor desc;
  const bool parsed = ParseReportDescriptor(channel.ReportDescriptor(), desc);
  const auto collection = parsed ? ConsumerCollectionIndex(desc) : std::nullopt;
  std::vector<HidDataItem> items;
  if (collection) items = BuildDataItems(desc, *collection, ReportKind::Input);
  const std::size_t length = channel.Lengths().input ? channel.Lengths().input : kFallbackReportLength;
  std::vector<std::uint8_t> report(length);
  while (!stop.stop_requested()) {
    const int n = channel.Read(report, kInfiniteTimeout);
    if (n < 0) return;
    const Bytes got = Bytes(report).first(std::min(static_cast<std::size_t>(n), report.size()));
    std::uint16_t usage = 0;
    if (ParseInputReport(desc, items, got)) usage = FirstUsage(items, got);
    if (observer_) observer_(usage);
    Act(usage);
  }
}

void ConsumerListener::Act(std::uint16_t usage) {
  switch (usage) {
    case kUsageLightingChanged:
      events_.LightingRefresh();
      break;
    case kUsageIconAlert:
      icons_.Post(kTrayModeAlert, 0);
      break;
    case kUsageIconNormal:
      icons_.Post(kTrayModeNormal, 0);
      break;
    default:
      break;
  }
}

}  // namespace tarvolin
