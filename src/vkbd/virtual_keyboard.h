#pragma once
// The virtual keyboard as the USB host sees it: the firmware model behind its two
// collections, with plug and unplug, reply latency (USB polling), consumer-control
// events and injected faults. Each opened endpoint gets every input report of its
// collection, as each open hidraw handle does (at most 64 queued, oldest dropped).
// Both the in-process backend and the socket server are thin layers over this.
//
// Timing models interrupt transfers polled every `latency` (1000 us for a 1 kHz
// keyboard): a written report is taken at the earliest one interval later and not
// before the device is done with the previous one (plus any injected stall); its
// reply becomes readable one interval after it was taken (plus any injected lateness),
// and never before an earlier reply. Write returns when the report was taken; a write
// that times out is still taken later, as a hidraw write finishes in the kernel
// after its caller gave up.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "core/common/le_bytes.h"
#include "vkbd/fault_plan.h"
#include "vkbd/firmware_model.h"

namespace tarvolin::vkbd {

class VirtualKeyboard {
 public:
  struct Endpoint;
  using SaveFunction = std::function<bool(const FirmwareMemory&)>;
  using FrameObserver = std::function<void(Bytes frame)>;

  explicit VirtualKeyboard(FirmwareMemory memory);
  // Saves unsaved changes.
  ~VirtualKeyboard();
  VirtualKeyboard(const VirtualKeyboard&) = delete;
  VirtualKeyboard& operator=(const VirtualKeyboard&) = delete;

  // Reads of the model are always safe; change memory through Edit so the change
  // is saved.
  FirmwareModel& Model() { return model_; }
  bool Edit(const std::function<void(FirmwareMemory&)>& edit);

  // Called outside the keyboard's lock at each commit point: after a frame that
  // changed memory outside a begin/end session, at the end command of a session
  // that changed it, after Edit, at unplug and at Flush.
  void SetSaver(SaveFunction save);
  bool Flush();

  // Sees every output frame of the configuration collection as it arrives, under the
  // keyboard's lock: it must not call back into the keyboard.
  void SetFrameObserver(FrameObserver observer);
  std::uint64_t FramesReceived() const;

  // The polling interval; 0 (the default) answers at once.
  void SetLatency(std::chrono::microseconds latency);

  bool Present() const;
  // Increases with every plug; an endpoint belongs to one generation.
  std::uint64_t Generation() const;
  void Plug();
  void Unplug();

  struct PresenceState {
    bool present = false;
    std::uint64_t generation = 0;
    bool operator==(const PresenceState&) const = default;
  };
  PresenceState Presence() const;
  // Waits until the keyboard is plugged or unplugged after `seen`, or until
  // `cancelled` returns true, checked after each WakeWaiters; the state then.
  PresenceState WaitPresenceChange(PresenceState seen, const std::function<bool()>& cancelled);
  void WakeWaiters();

  // Press and release reports of a consumer usage; false when unplugged.
  bool SendConsumer(std::uint16_t usage);

  void AddFault(const FaultSpec& spec);
  void ClearFaults();

  // An open handle on collection kConfigCollection or kConsumerCollection; nullptr
  // when unplugged or for another index. *generation receives the plug generation
  // the handle belongs to.
  std::shared_ptr<Endpoint> Open(std::size_t collection, std::uint64_t* generation = nullptr);
  // One output report; false when unplugged, aborted, of the wrong length, not taken
  // within timeoutMs (kInfiniteTimeout waits), or for a collection without output.
  bool Write(Endpoint& endpoint, Bytes report, int timeoutMs);
  // One input report into buf (cut to its size); byte count, or -1 on time-out,
  // abort, or when unplugged and nothing is queued. 0 is a mark put in by Mark.
  int Read(Endpoint& endpoint, MutableBytes buf, int timeoutMs);
  // Queues a mark behind every report now queued for the endpoint: a reader that
  // forwards reports learns that all of them have gone ahead of it.
  void Mark(Endpoint& endpoint);
  // Ends the endpoint's blocked and future transfers with failure.
  void Abort(Endpoint& endpoint);

  // Reads now waiting for a report, and reports of the collection that a read
  // would take at once: states a caller (a test) can wait for instead of sleeping.
  int WaitingReads() const;
  std::size_t ReadableReports(std::size_t collection) const;

 private:
  using Clock = std::chrono::steady_clock;
  void Queue(std::size_t collection, Bytes report, Clock::time_point visibleAt);
  void UnplugLocked();
  bool Persist();

  FirmwareModel model_;
  std::mutex persistMutex_;  // taken before mutex_
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  SaveFunction save_;
  FrameObserver observer_;
  bool dirty_ = false;
  bool present_ = true;
  std::uint64_t generation_ = 1;
  std::uint64_t frames_ = 0;
  int waitingReads_ = 0;
  std::chrono::microseconds latency_{0};
  Clock::time_point busyUntil_{};
  Clock::time_point lastReply_{};
  FaultPlan faults_;
  std::vector<std::weak_ptr<Endpoint>> endpoints_;
};

}  // namespace tarvolin::vkbd
