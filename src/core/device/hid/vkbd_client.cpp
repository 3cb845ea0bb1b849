/*
 * Presents a keyboard served on a Unix socket as a HID backend. Listing and presence queries each
 * use a short-lived connection, while a successful open hands its connection to a channel that
 * keeps it. In the channel one receiver thread takes in all messages, files them under a mutex and
 * wakes the callers waiting for reports, write results or sync answers. Abort, unplugging and the
 * end of the connection are separate flags, since each ends a different set of waits. The backend
 * remembers the generation seen at each open, so that a later presence query can tell whether the
 * keyboard is still the same one.
 */
#include "core/device/hid/vkbd_client.h"

#include <sys/socket.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "core/device/hid/hidraw_paths.h"
#include "core/device/hid/vkbd_presence.h"
#include "core/device/hid/vkbd_wire.h"

namespace tarvolin {

namespace {

using Clock = std::chrono::steady_clock;

// Requests and replies on a fresh connection may take this long before the
// server counts as hung.
constexpr int kRequestTimeoutMs = 1000;
// As many input reports as the kernel keeps queued for one hidraw handle.
constexpr std::size_t kMaxQueuedReports = 64;

std::string ErrnoText(int err) { return std::strerror(err); }

// One open collection on its own connection. A receiver thread takes every
// message off the socket; Read and Write wait for what they need.
class VkbdChannel final : public HidChannel {
 public:
  // The open reply must already have been read from fd: from here on only the receiver thread
  // reads the socket, and it may queue reports before the constructor returns.
  VkbdChannel(UniqueFd fd, HidCollectionInfo info, HidReportLengths lengths,
              std::vector<std::uint8_t> descriptor, std::string lockPath)
      : lockPath_(std::move(lockPath)),
        fd_(std::move(fd)),
        info_(std::move(info)),
        lengths_(lengths),
        descriptor_(std::move(descriptor)),
        receiver_([this] { Receive(); }) {}

  ~VkbdChannel() override {
    // Abort comes first so that blocked callers start to leave. The receiver waits without a
    // time-out, so the join would hang without the shutdown.
    Abort();
    ::shutdown(fd_.Get(), SHUT_RDWR);  // wakes the receiver's blocked read
    receiver_.join();
    std::unique_lock lock(mutex_);
    // Callers on other threads may still be on their way out of Read, Write or SyncInput; the
    // mutex and condition variable must outlive them.
    changed_.wait(lock, [this] { return active_ == 0; });
  }

  const HidCollectionInfo& Info() const override { return info_; }
  HidReportLengths Lengths() const override { return lengths_; }
  std::vector<std::uint8_t> ReportDescriptor() const override { return descriptor_; }
  std::string LockPath() const override { return lockPath_; }

  bool Write(std::span<const std::uint8_t> report, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    if (aborted_ || gone_ || ended_) return false;
    Active guard(*this);
    const std::uint32_t sequence = nextSequence_++;
    // The sequence is registered before sending because the answer can arrive before this thread
    // has the mutex back, and Receive drops answers nobody waits for.
    waiting_.insert(sequence);
    // Sending can block on a full socket. Holding mutex_ meanwhile would stop the receiver from
    // filing messages and Abort from setting its flag.
    lock.unlock();
    bool sent;
    {
      // SendWire may need several send calls for one message, so a Write and a SyncInput running
      // at once must not interleave their bytes.
      std::lock_guard sendLock(sendMutex_);
      sent = SendWire(fd_.Get(), WireType::ReportOut,
                      EncodeWireReportOut({sequence, {report.begin(), report.end()}}));
    }
    lock.lock();
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // Unlike in Read, gone_ does not end this wait, so a write pending when the keyboard is
    // unplugged can still get its result.
    auto finished = [&] { return aborted_ || ended_ || done_.count(sequence) != 0; };
    if (!sent) {
      // Nothing to wait for.
    } else if (timeoutMs < 0) {
      changed_.wait(lock, finished);
    } else {
      changed_.wait_until(lock, deadline, finished);
    }
    bool taken = false;
    // The result is looked up however the wait ended, so an answer that came just before the
    // connection closed still counts.
    if (const auto it = done_.find(sequence); it != done_.end()) {
      taken = it->second && !aborted_;
      done_.erase(it);
    }
    // Once the sequence is removed, a late answer to a timed-out write is discarded in Receive
    // instead of staying in done_ for good.
    waiting_.erase(sequence);
    return taken;
  }

  int Read(std::span<std::uint8_t> buf, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    Active guard(*this);
    auto ready = [&] { return aborted_ || !reports_.empty() || gone_ || ended_; };
    if (timeoutMs < 0) {
      changed_.wait(lock, ready);
    } else {
      changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    // Reports queued before an unplug or the end of the connection are still handed out one by
    // one; only Abort makes Read fail while some are left.
    if (aborted_ || reports_.empty()) return -1;
    const std::vector<std::uint8_t> report = std::move(reports_.front());
    reports_.pop_front();
    // The report has already left the queue, so whatever does not fit in buf is lost: a 64-byte
    // report read into 32 bytes returns 32.
    const std::size_t n = std::min(buf.size(), report.size());
    std::copy_n(report.begin(), n, buf.begin());
    return static_cast<int>(n);
  }

  bool SyncInput(int timeoutMs) override {
    std::unique_lock lock(mutex_);
    if (aborted_ || gone_ || ended_) return false;
    Active guard(*this);
    // Answers carry no number and are only counted: the third Sync waits until syncsDone_ reaches
    // 3. As the stream keeps its order, reports sent ahead of that answer are in the queue by
    // then.
    const std::uint64_t target = ++syncsSent_;
    lock.unlock();
    bool sent;
    {
      std::lock_guard sendLock(sendMutex_);
      sent = SendWire(fd_.Get(), WireType::Sync, {});
    }
    lock.lock();
    // The wait also ends on abort or a lost connection, hence the second look at the count and the
    // abort flag.
    return sent && changed_.wait_for(lock, std::chrono::milliseconds(std::max(timeoutMs, 0)), [&] {
      return aborted_ || ended_ || syncsDone_ >= target;
    }) && syncsDone_ >= target && !aborted_;
  }

  void Abort() override {
    std::lock_guard lock(mutex_);
    // The flag is never cleared, so later calls fail as well. The connection itself stays open
    // until the destructor shuts it down.
    aborted_ = true;
    changed_.notify_all();
  }

 private:
  // Counts a transfer in progress; the caller holds mutex_ at both ends.
  struct Active {
    // Declare the guard after the unique_lock: it is then destroyed first, while the mutex is
    // still held, as the plain counter needs.
    explicit Active(VkbdChannel& c) : channel(c) { ++channel.active_; }
    ~Active() {
      if (--channel.active_ == 0) channel.changed_.notify_all();
    }
    VkbdChannel& channel;
  };

  void Receive() {
    WireMessage message;
    while (ReceiveWire(fd_.Get(), message, kInfiniteTimeout) == 1) {
      std::lock_guard lock(mutex_);
      if (message.type == WireType::ReportIn) {
        // A full queue drops its oldest report, so a slow reader sees the latest 64.
        if (reports_.size() >= kMaxQueuedReports) reports_.pop_front();
        reports_.push_back(std::move(message.payload));
      } else if (message.type == WireType::WriteDone) {
        const auto done = DecodeWireWriteDone(message.payload);
        if (!done) break;
        if (waiting_.count(done->sequence)) done_[done->sequence] = done->taken;
      } else if (message.type == WireType::Synced) {
        ++syncsDone_;
      } else if (message.type == WireType::Gone) {
        // Unplugged. The answer to a write taken just before may still follow.
        gone_ = true;
      } else {
        break;  // anything a channel does not expect
      }
      changed_.notify_all();
    }
    // Leaving the loop by break has already released the lock taken inside it, so locking again
    // here does not deadlock.
    std::lock_guard lock(mutex_);
    ended_ = true;  // server gone or protocol broken: like a lost device
    changed_.notify_all();
  }

  std::string lockPath_;
  UniqueFd fd_;
  const HidCollectionInfo info_;
  const HidReportLengths lengths_;
  const std::vector<std::uint8_t> descriptor_;
  // Held for one whole message. It is never taken while mutex_ is held, nor the other way round,
  // so the two cannot deadlock.
  std::mutex sendMutex_;
  std::mutex mutex_;
  // Shared by readers, writers, syncs and the destructor, each with its own condition, which is
  // why every change uses notify_all.
  std::condition_variable changed_;
  std::deque<std::vector<std::uint8_t>> reports_;
  std::set<std::uint32_t> waiting_;
  // Results by sequence; Receive adds one only while that sequence is in waiting_.
  std::map<std::uint32_t, bool> done_;
  std::uint32_t nextSequence_ = 1;
  std::uint64_t syncsSent_ = 0;  // Sync messages sent, and Synced answers received
  std::uint64_t syncsDone_ = 0;
  int active_ = 0;
  bool aborted_ = false;
  bool gone_ = false;   // the server said the keyboard was unplugged
  bool ended_ = false;  // the connection is over
  std::thread receiver_;  // last: starts after every member it uses exists
};

class VkbdClientBackend final : public HidBackend {
 public:
  // prefix_ is built from the member, as the parameter has been moved from by then; socketPath_
  // must therefore stay declared before it.
  explicit VkbdClientBackend(std::string socketPath)
      : socketPath_(std::move(socketPath)), prefix_("vkbd:" + socketPath_) {}

  bool Enumerate(std::vector<HidCollectionInfo>& out) override {
    out.clear();
    std::string error;
    bool absent = false;
    const auto list = FetchList(&error, &absent);
    // With nobody serving the socket this is success with an empty list; a time-out or a malformed
    // answer is a failure.
    if (!list) return absent;
    if (!list->present) return true;
    for (const auto& c : list->collections) {
      out.push_back({FormatCollectionPath(prefix_, c.usagePage, c.usage), list->vendor,
                     list->product, c.usagePage, c.usage});
    }
    return true;
  }

  // Takes two connections: one to fetch the list and find the collection, and a second that
  // becomes the channel once the server accepts the open.
  std::unique_ptr<HidChannel> Open(const std::string& path, bool, bool, std::string* error) override {
    std::string why;
    const auto list = FetchList(&why, nullptr);
    if (!list) return Fail(error, why);
    if (!list->present) return Fail(error, "the virtual keyboard at " + socketPath_ + " is unplugged");
    const WireCollection* match = nullptr;
    for (const auto& c : list->collections) {
      if (FormatCollectionPath(prefix_, c.usagePage, c.usage) == path) match = &c;
    }
    if (!match) return Fail(error, "no such virtual keyboard collection: " + path);

    int err = 0;
    UniqueFd fd = ConnectWire(socketPath_, &err);
    if (!fd.Valid()) return Fail(error, "cannot connect to " + socketPath_ + ": " + ErrnoText(err));
    WireMessage reply;
    if (!SendWire(fd.Get(), WireType::Open, EncodeWireOpen({match->usagePage, match->usage})) ||
        ReceiveWire(fd.Get(), reply, kRequestTimeoutMs) != 1 || reply.type != WireType::OpenReply) {
      return Fail(error, "the virtual keyboard at " + socketPath_ + " did not answer");
    }
    const auto status = DecodeWireOpenReply(reply.payload);
    if (!status) return Fail(error, "bad answer from the virtual keyboard at " + socketPath_);
    if (!status->ok) return Fail(error, status->text);
    {
      std::lock_guard lock(mutex_);
      // Opening the same path again replaces the generation StillPresent compares with.
      openedGeneration_[path] = status->generation;
    }
    HidCollectionInfo info{path, list->vendor, list->product, match->usagePage, match->usage};
    // A socket file cannot be locked for its users: a file beside it stands in.
    return std::make_unique<VkbdChannel>(std::move(fd), std::move(info), match->lengths,
                                         list->descriptor, socketPath_ + ".lock");
  }

  bool StillPresent(const std::string& path) override {
    if (path.rfind(prefix_ + "#", 0) != 0) return false;
    WireMessage reply;
    if (!Request(WireType::Presence, reply, nullptr, nullptr) ||
        reply.type != WireType::PresenceReply) {
      return false;
    }
    const auto presence = DecodeWirePresence(reply.payload);
    if (!presence || !presence->present) return false;
    std::lock_guard lock(mutex_);
    const auto it = openedGeneration_.find(path);
    // A path opened at generation 3 is no longer present once the server reports 4, even with a
    // keyboard plugged in. A path never opened here needs only a plugged keyboard.
    return it == openedGeneration_.end() || it->second == presence->generation;
  }

  std::unique_ptr<HidPresenceEvents> WatchPresence() override { return MakeVkbdPresenceEvents(socketPath_); }

 private:
  static std::unique_ptr<HidChannel> Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return nullptr;
  }

  // One request on a fresh connection. *absent is set when nobody serves the socket.
  bool Request(WireType type, WireMessage& reply, std::string* error, bool* absent) {
    int err = 0;
    UniqueFd fd = ConnectWire(socketPath_, &err);
    if (!fd.Valid()) {
      // ENOENT means no socket file, ECONNREFUSED one that nobody listens on. Other errors, such
      // as missing permission, leave *absent false.
      if (absent) *absent = err == ENOENT || err == ECONNREFUSED;
      if (error) *error = "cannot connect to " + socketPath_ + ": " + ErrnoText(err);
      return false;
    }
    if (!SendWire(fd.Get(), type, {}) || ReceiveWire(fd.Get(), reply, kRequestTimeoutMs) != 1) {
      if (error) *error = "the virtual keyboard at " + socketPath_ + " did not answer";
      return false;
    }
    return true;
  }

  std::optional<WireList> FetchList(std::string* error, bool* absent) {
    WireMessage reply;
    if (!Request(WireType::List, reply, error, absent)) return std::nullopt;
    auto list = reply.type == WireType::ListReply ? DecodeWireList(reply.payload) : std::nullopt;
    if (!list && error) *error = "bad answer from the virtual keyboard at " + socketPath_;
    return list;
  }

  const std::string socketPath_;
  const std::string prefix_;
  std::mutex mutex_;
  std::map<std::string, std::uint32_t> openedGeneration_;
};

}  // namespace

std::unique_ptr<HidBackend> MakeVkbdClientBackend(std::string_view socketPath) {
  const std::string path(socketPath);
  // A path that cannot fit a socket address is refused here, before any connection is tried.
  if (!WireSocketPathFits(path)) return nullptr;
  return std::make_unique<VkbdClientBackend>(path);
}

}  // namespace tarvolin
