/*
 * Simulates the host's side of the keyboard for several threads, with one mutex over the model,
 * the endpoint queues and the presence state. Write passes a frame through the fault plan to the
 * model, queues the reply with the time at which it becomes visible, and waits until the frame
 * counts as taken; Read waits for the front report's time. One condition variable wakes readers,
 * writers and presence waiters alike, so each checks its own condition again. Changes set dirty_,
 * and Persist saves a snapshot with mutex_ released.
 */
#include "vkbd/virtual_keyboard.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "core/device/hid/transport.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {

namespace {
// As many reports as the kernel keeps queued for one hidraw handle.
constexpr std::size_t kMaxQueuedReports = 64;
}  // namespace

// The caller owns the endpoint; the keyboard keeps only a weak pointer. aborted fails transfers at
// once, while gone still lets Read hand out what is queued. An entry with empty bytes is a mark.
struct VirtualKeyboard::Endpoint {
  std::size_t collection = 0;
  bool aborted = false;
  bool gone = false;
  struct Queued {
    Clock::time_point visibleAt;
    std::vector<std::uint8_t> bytes;
  };
  std::deque<Queued> queue;
};

VirtualKeyboard::VirtualKeyboard(FirmwareMemory memory) : model_(std::move(memory)) {}

VirtualKeyboard::~VirtualKeyboard() { Flush(); }

// The result tells whether the model took the edit, not whether it was saved.
bool VirtualKeyboard::Edit(const std::function<void(FirmwareMemory&)>& edit) {
  {
    std::lock_guard lock(mutex_);
    if (!model_.Edit(edit)) return false;
    dirty_ = true;
  }
  Persist();
  return true;
}

void VirtualKeyboard::SetSaver(SaveFunction save) {
  std::lock_guard lock(mutex_);
  save_ = std::move(save);
}

bool VirtualKeyboard::Flush() { return Persist(); }

bool VirtualKeyboard::Persist() {
  // Held through the whole save, so that an older snapshot cannot be stored over a newer one,
  // while mutex_ is free and transfers go on.
  std::lock_guard persistLock(persistMutex_);
  FirmwareMemory snapshot;
  SaveFunction save;
  {
    std::lock_guard lock(mutex_);
    if (!dirty_ || !save_) return true;
    snapshot = model_.Snapshot();
    save = save_;
    // Cleared together with taking the snapshot, so a change made during the save sets it again
    // and is not lost.
    dirty_ = false;
  }
  if (save(snapshot)) return true;
  std::lock_guard lock(mutex_);
  dirty_ = true;  // try again at the next commit point
  return false;
}

void VirtualKeyboard::SetFrameObserver(FrameObserver observer) {
  std::lock_guard lock(mutex_);
  observer_ = std::move(observer);
}

std::uint64_t VirtualKeyboard::FramesReceived() const {
  std::lock_guard lock(mutex_);
  return frames_;
}

void VirtualKeyboard::SetLatency(std::chrono::microseconds latency) {
  std::lock_guard lock(mutex_);
  latency_ = latency;
}

bool VirtualKeyboard::Present() const {
  std::lock_guard lock(mutex_);
  return present_;
}

std::uint64_t VirtualKeyboard::Generation() const {
  std::lock_guard lock(mutex_);
  return generation_;
}

VirtualKeyboard::PresenceState VirtualKeyboard::Presence() const {
  std::lock_guard lock(mutex_);
  return {present_, generation_};
}

VirtualKeyboard::PresenceState VirtualKeyboard::WaitPresenceChange(PresenceState seen,
                                                                   const std::function<bool()>& cancelled) {
  std::unique_lock lock(mutex_);
  // Comparing the generation too catches a fast unplug and plug: {true, 1} becomes {true, 2}. The
  // predicate runs under mutex_, so cancelled must not call into the keyboard.
  changed_.wait(lock, [&] { return PresenceState{present_, generation_} != seen || cancelled(); });
  return {present_, generation_};
}

void VirtualKeyboard::WakeWaiters() {
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

void VirtualKeyboard::Plug() {
  {
    std::lock_guard lock(mutex_);
    if (present_) return;
    present_ = true;
    ++generation_;
    if (model_.PowerCycle()) dirty_ = true;
    changed_.notify_all();
  }
  Persist();
}

void VirtualKeyboard::Unplug() {
  {
    std::lock_guard lock(mutex_);
    UnplugLocked();
  }
  Persist();
}

// The caller holds mutex_. Endpoints leave the list for good, so a later Plug does not revive them
// and Open has to be called again.
void VirtualKeyboard::UnplugLocked() {
  present_ = false;
  for (auto& weak : endpoints_) {
    if (auto ep = weak.lock()) ep->gone = true;
  }
  endpoints_.clear();
  changed_.notify_all();
}

bool VirtualKeyboard::SendConsumer(std::uint16_t usage) {
  std::lock_guard lock(mutex_);
  if (!present_) return false;
  const auto visibleAt = Clock::now() + latency_;
  Queue(kConsumerCollection, ConsumerReport(usage), visibleAt);
  Queue(kConsumerCollection, ConsumerReport(0), visibleAt);
  changed_.notify_all();
  return true;
}

void VirtualKeyboard::AddFault(const FaultSpec& spec) {
  std::lock_guard lock(mutex_);
  faults_.Add(spec);
}

void VirtualKeyboard::ClearFaults() {
  std::lock_guard lock(mutex_);
  faults_.Clear();
}

std::shared_ptr<VirtualKeyboard::Endpoint> VirtualKeyboard::Open(std::size_t collection,
                                                                 std::uint64_t* generation) {
  std::lock_guard lock(mutex_);
  if (!present_ || collection >= VkbdCollections().size()) return nullptr;
  if (generation) *generation = generation_;
  std::erase_if(endpoints_, [](const std::weak_ptr<Endpoint>& w) { return w.expired(); });
  auto ep = std::make_shared<Endpoint>();
  ep->collection = collection;
  endpoints_.push_back(ep);
  return ep;
}

// The caller holds mutex_ and notifies afterwards.
void VirtualKeyboard::Queue(std::size_t collection, Bytes report, Clock::time_point visibleAt) {
  for (auto& weak : endpoints_) {
    auto ep = weak.lock();
    if (!ep || ep->collection != collection || ep->gone) continue;
    if (ep->queue.size() >= kMaxQueuedReports) ep->queue.pop_front();
    ep->queue.push_back({visibleAt, {report.begin(), report.end()}});
  }
}

bool VirtualKeyboard::Write(Endpoint& endpoint, Bytes report, int timeoutMs) {
  std::unique_lock lock(mutex_);
  const std::uint16_t outputLength = VkbdCollections()[endpoint.collection].lengths.output;
  if (endpoint.aborted || endpoint.gone || !present_ || outputLength == 0 ||
      report.size() != outputLength) {
    return false;
  }
  // Only accepted frames count and use up a turn of the fault plan; the observer also sees frames
  // that a fault then drops.
  ++frames_;
  if (observer_) observer_(report);
  const FrameFaults faults = faults_.Next();
  const auto now = Clock::now();
  // With a latency of 1000 us and a stall of 5 ms, a write to an idle device at 0 is taken at 6000
  // us and its reply is visible at 7000. A second, unstalled write at 500 is taken at max(1500,
  // 6000) = 6000.
  const auto takenAt =
      std::max(now + latency_, busyUntil_) + std::chrono::milliseconds(faults.stallMs);
  busyUntil_ = takenAt;

  std::optional<Report> reply;
  // Either fault keeps the frame from the model; a status fault answers in its place and wins over
  // a drop.
  if (faults.status) {
    reply = StatusReply(report, *faults.status);
  } else if (!faults.drop) {
    FrameOutcome outcome = model_.HandleFrame(report);
    reply = outcome.reply;
    dirty_ = dirty_ || outcome.changed;
  }
  if (reply) {
    const auto visibleAt = std::max(takenAt + latency_ + std::chrono::milliseconds(faults.lateMs),
                                    lastReply_);
    // Keeps reply times from running backwards, as Read looks only at the front entry.
    lastReply_ = visibleAt;
    Queue(kConfigCollection, *reply, visibleAt);
  }
  // Comes after the reply is queued, so that it can still be read from the endpoint that is now
  // gone.
  if (faults.unplugAfter) UnplugLocked();
  const bool commit = dirty_ && !model_.InSession();
  changed_.notify_all();

  bool taken = true;
  const bool infinite = timeoutMs < 0;
  const auto deadline = now + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
  // The frame has already been handled here: a time-out returns false, yet the reply stays queued
  // and any change is still saved.
  while (Clock::now() < takenAt) {
    if (endpoint.aborted || endpoint.gone || (!infinite && Clock::now() >= deadline)) {
      taken = false;
      break;
    }
    changed_.wait_until(lock, infinite ? takenAt : std::min(takenAt, deadline));
  }
  // Persist takes persistMutex_ first and then mutex_, so calling it with mutex_ held could
  // deadlock.
  lock.unlock();
  if (commit || faults.unplugAfter) Persist();
  return taken;
}

int VirtualKeyboard::Read(Endpoint& endpoint, MutableBytes buf, int timeoutMs) {
  std::unique_lock lock(mutex_);
  const bool infinite = timeoutMs < 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
  for (;;) {
    if (endpoint.aborted) return -1;
    const auto now = Clock::now();
    std::optional<Clock::time_point> wake;
    // The queue is looked at before gone and the deadline, so a visible report is delivered even
    // after an unplug or with a time-out of 0.
    if (!endpoint.queue.empty()) {
      auto& front = endpoint.queue.front();
      if (front.visibleAt <= now) {
        const std::size_t n = std::min(buf.size(), front.bytes.size());
        std::copy_n(front.bytes.begin(), n, buf.begin());
        endpoint.queue.pop_front();
        return static_cast<int>(n);
      }
      wake = front.visibleAt;
    } else if (endpoint.gone) {
      return -1;
    }
    if (!infinite) {
      if (now >= deadline) return -1;
      wake = wake ? std::min(*wake, deadline) : deadline;
    }
    ++waitingReads_;
    if (wake) {
      changed_.wait_until(lock, *wake);
    } else {
      changed_.wait(lock);
    }
    --waitingReads_;
  }
}

int VirtualKeyboard::WaitingReads() const {
  std::lock_guard lock(mutex_);
  return waitingReads_;
}

// Sums over the open endpoints: one report queued for two handles counts twice. Marks and reports
// not yet due are left out.
std::size_t VirtualKeyboard::ReadableReports(std::size_t collection) const {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  std::size_t n = 0;
  for (const auto& weak : endpoints_) {
    const auto ep = weak.lock();
    if (!ep || ep->collection != collection) continue;
    for (const auto& queued : ep->queue) n += queued.visibleAt <= now && !queued.bytes.empty() ? 1 : 0;
  }
  return n;
}

void VirtualKeyboard::Mark(Endpoint& endpoint) {
  std::lock_guard lock(mutex_);
  const auto now = Clock::now();
  // Never ahead of a report that is not yet visible.
  const auto visibleAt = endpoint.queue.empty() ? now : std::max(now, endpoint.queue.back().visibleAt);
  // Goes straight into this endpoint, so it works after an unplug as well, and no report is
  // dropped to make room.
  endpoint.queue.push_back({visibleAt, {}});
  changed_.notify_all();
}

void VirtualKeyboard::Abort(Endpoint& endpoint) {
  std::lock_guard lock(mutex_);
  // Read tests this before the queue, so reports still queued are no longer delivered.
  endpoint.aborted = true;
  changed_.notify_all();
}

}  // namespace tarvolin::vkbd
