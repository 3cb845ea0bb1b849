#pragma once
// The consumer-report listener: one thread that opens the keyboard's
// consumer-control collection and turns its reports into front-end actions:
// usage 0x0401 re-reads the lighting, 0x1811 shows the alert tray icon, 0x1810
// returns to the normal one. It never sends device commands.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "core/common/core_events.h"
#include "core/device/hid/transport.h"
#include "core/device/icon_worker.h"

namespace tarvolin {

inline constexpr std::uint16_t kUsageLightingChanged = 0x0401;
inline constexpr std::uint16_t kUsageIconNormal = 0x1810;
inline constexpr std::uint16_t kUsageIconAlert = 0x1811;
inline constexpr int kListenerRetryMs = 1000;

class ConsumerListener {
 public:
  // Sees the first usage of every report read (0 when none), on the listener's
  // thread, before the action; for monitors and tests.
  using UsageObserver = std::function<void(std::uint16_t usage)>;

  // The backend must allow Enumerate and Open from this thread while others use it.
  ConsumerListener(HidBackend& backend, CoreEvents& events, UsageObserver observer = {});
  ~ConsumerListener();
  ConsumerListener(const ConsumerListener&) = delete;
  ConsumerListener& operator=(const ConsumerListener&) = delete;

  void Start();
  // Ends the thread; a read waiting for the next report is aborted.
  void Stop();

 private:
  void Run(std::stop_token stop);
  void Serve(HidChannel& channel, std::stop_token stop);
  void Act(std::uint16_t usage);

  HidBackend& backend_;
  CoreEvents& events_;
  UsageObserver observer_;
  IconWorker icons_;
  std::mutex channelMutex_;
  std::shared_ptr<HidChannel> channel_;  // the one being read, for Stop's abort
  std::jthread thread_;
};

}  // namespace tarvolin
