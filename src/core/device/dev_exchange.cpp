// The two primitives every command goes through: one request answered by one
// reply (with retries), and one write with no reply.
#include <algorithm>
#include <array>

#include "core/device/device_link_state.h"
#include "core/device/exchange_tick.h"
#include "core/device/protocol.h"

namespace tarvolin {

namespace {

using Frame = std::array<std::uint8_t, kFrameSize>;

// Every reader of the collection receives every reply the keyboard sends, so a
// program that waited for the keyboard lock finds the other program's replies
// queued on its channel. The kernel keeps 64 per reader, but a relayed channel
// (the virtual keyboard's socket) holds a queue at each end and may still have
// some on the way: it is synchronised first, then drained until nothing is left.
// The bound only stops a device that never falls silent from holding the
// exchange forever.
constexpr int kMaxStaleReports = 4096;

Frame CopyToFrame(Bytes request) {
  Frame frame{};
  std::copy_n(request.begin(), std::min(request.size(), frame.size()), frame.begin());
  return frame;
}

void SetCount(int* count, int value) {
  if (count) *count = value;
}

// A reply that came after its attempt had given up would otherwise be taken as the
// answer to the next request, and every later reply would be one frame behind.
void DrainStaleReports(HidChannel& channel, TraceFile& trace) {
  channel.SyncInput(kReadTimeoutMs);
  Frame stale{};
  for (int i = 0; i < kMaxStaleReports; ++i) {
    const int n = channel.Read(stale, 0);
    if (n < 0) return;
    trace.Log("IN", Bytes(stale).first(static_cast<std::size_t>(std::min<int>(n, kFrameSize))));
  }
}

// A frame whose write or read timed out may still be answered: a write finishes
// in the kernel after its caller gave up, a slow keyboard answers a frame and then
// its retry. Such an answer can come after the next request was written, later
// than a drain finds it, and would be read as that request's reply.
void Owe(DeviceLink::State& s, const std::shared_ptr<HidChannel>& channel) {
  if (s.owedOn.lock() != channel) s.owedReplies = 0;
  s.owedOn = channel;
  ++s.owedReplies;
}

// Before a new request: the owed answers come in order, each within a read
// time-out of the one before, or not at all (the frame was lost); they are dropped.
void SettleOwedReplies(DeviceLink::State& s, HidChannel& channel) {
  if (s.owedOn.lock().get() == &channel) {
    for (; s.owedReplies > 0; --s.owedReplies) {
      Frame owed{};
      const int n = channel.Read(owed, kReadTimeoutMs);
      if (n < 0) break;
      s.trace.Log("IN", Bytes(owed).first(static_cast<std::size_t>(std::min<int>(n, kFrameSize))));
    }
  }
  s.owedOn.reset();
  s.owedReplies = 0;
}

// Why the keyboard lock could not be had, for BusyReason and its kin; the caller
// holds keyboardLockMutex.
void NoteBusy(DeviceLink::State& s, const FileLock& failed) {
  s.busyReason = failed.Why();
  s.busyHolder = failed.Holder();
  s.busyCancelled = failed.Cancelled();
}

// The keyboard lock for one exchange on `channel`: DEV_OK when the exchange may go
// ahead, DEV_BUSY when another program kept it. Outside a transaction the lock is
// taken into `own`, for this exchange alone.
int LockKeyboard(DeviceLink::State& s, const HidChannel& channel, FileLock& own) {
  const std::string path = channel.LockPath();
  if (path.empty()) return DEV_OK;
  const bool create = path.ends_with(".lock");
  std::lock_guard guard(s.keyboardLockMutex);
  if (s.transactionDepth == 0) {
    own = FileLock::Take(path, create, kKeyboardLockWaitMs, &s.lockWaitCancel);
    if (own.Held()) return DEV_OK;
    NoteBusy(s, own);
    return DEV_BUSY;
  }
  if (s.keyboardLock.Held() && s.keyboardLockPath == path) return DEV_OK;
  if (!s.busyReason.empty()) return DEV_BUSY;
  s.keyboardLock = FileLock::Take(path, create, kKeyboardLockWaitMs, &s.lockWaitCancel);
  if (!s.keyboardLock.Held()) {
    NoteBusy(s, s.keyboardLock);
    return DEV_BUSY;
  }
  s.keyboardLockPath = path;
  return DEV_OK;
}

}  // namespace

int DevExchange(DeviceLink& link, Bytes request, MutableBytes reply, int* bytesRead) {
  DeviceLink::State& s = *link.state_;
  SetCount(bytesRead, 0);
  const Frame frame = CopyToFrame(request);
  FileLock own;
  if (auto channel = s.Channel(); channel && s.connected.load()) {
    if (const int rc = LockKeyboard(s, *channel, own); rc != DEV_OK) return rc;
  }
  for (int attempt = 0; attempt < kExchangeAttempts; ++attempt) {
    std::unique_lock lock(s.deviceLock);
    std::shared_ptr<HidChannel> channel = s.Channel();
    if (!s.connected.load() || !channel) return DEV_NO_REPLY;
    // A retry wants the late answer to its own earlier attempt.
    if (attempt == 0) SettleOwedReplies(s, *channel);
    DrainStaleReports(*channel, s.trace);
    if (!channel->Write(frame, kWriteTimeoutMs)) {
      Owe(s, channel);
      return DEV_WRITE_FAILED;
    }
    s.trace.Log("OUT", frame);
    Frame in{};
    const int n = channel->Read(in, kReadTimeoutMs);
    if (n < 0) {
      SetCount(bytesRead, 0);
      Owe(s, channel);
      continue;
    }
    const auto got = static_cast<std::size_t>(std::min<int>(n, kFrameSize));
    s.trace.Log("IN", Bytes(in).first(got));
    std::copy_n(in.begin(), std::min(got, reply.size()), reply.begin());
    SetCount(bytesRead, n);
    lock.unlock();
    ExchangeTick::Notify();
    return DEV_OK;
  }
  return DEV_NO_REPLY;
}

int DevSend(DeviceLink& link, Bytes frame) {
  DeviceLink::State& s = *link.state_;
  const Frame out = CopyToFrame(frame);
  FileLock own;
  if (auto channel = s.Channel(); channel && s.connected.load()) {
    if (LockKeyboard(s, *channel, own) != DEV_OK) return 0;
  }
  std::unique_lock lock(s.deviceLock);
  std::shared_ptr<HidChannel> channel = s.Channel();
  if (!s.connected.load() || !channel) return 0;
  if (!channel->Write(out, kWriteTimeoutMs)) return 0;
  s.trace.Log("OUT", out);
  lock.unlock();
  ExchangeTick::Notify();
  return 1;
}

}  // namespace tarvolin
