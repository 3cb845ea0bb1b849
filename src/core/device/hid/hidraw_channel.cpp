/*
 * Carries the reports of one collection over a hidraw node. Read and Write register through
 * CallScope; the destructor aborts first, then waits for the count to reach zero, and only then
 * releases the writer and the descriptors. Abort is permanent: it sets a flag, signals the eventfd
 * that Read polls beside the node, and passes the abort on to the writer. A loss seen by Read is
 * remembered too, so later calls fail at once.
 */
#include "core/device/hid/hidraw_channel.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/device/hid/hidraw_paths.h"

namespace tarvolin {

class HidrawChannel::CallScope {
 public:
  explicit CallScope(HidrawChannel& c) : c_(c) {
    std::lock_guard lock(c_.callsMutex_);
    ++c_.calls_;
  }
  ~CallScope() {
    std::lock_guard lock(c_.callsMutex_);
    // Notifies with the mutex still held, so the destructor cannot leave its wait and destroy
    // callsDone_ during the call.
    if (--c_.calls_ == 0) c_.callsDone_.notify_all();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  HidrawChannel& c_;
};

std::unique_ptr<HidrawChannel> HidrawChannel::Create(UniqueFd fd, HidrawChannelSetup setup) {
  UniqueFd abortFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  if (!fd.Valid() || !abortFd.Valid()) return nullptr;
  std::unique_ptr<HidrawChannel> channel(new HidrawChannel(std::move(fd), std::move(abortFd), std::move(setup)));
  if (!channel->writer_->Ready()) return nullptr;
  return channel;
}

HidrawChannel::HidrawChannel(UniqueFd fd, UniqueFd abortFd, HidrawChannelSetup setup)
    : fd_(std::move(fd)),
      abortFd_(std::move(abortFd)),
      setup_(std::move(setup)),
      writer_(std::make_unique<ReportWriter>(fd_.Get())) {
  // A node without input reports can give 0 here, and a read into an empty buffer may return 0,
  // which Read would take for a lost device.
  setup_.readSize = std::max<std::size_t>(setup_.readSize, 2);
}

HidrawChannel::~HidrawChannel() {
  Abort();
  std::unique_lock lock(callsMutex_);
  callsDone_.wait(lock, [&] { return calls_ == 0; });
  lock.unlock();
  writer_.reset();  // joins the worker before the fd closes
}

void HidrawChannel::Abort() {
  aborted_ = true;
  const std::uint64_t one = 1;
  // Nothing reads the eventfd back, so it stays signalled: a Read that tested the flag just before
  // it was set still ends at its poll.
  [[maybe_unused]] const auto n = ::write(abortFd_.Get(), &one, sizeof one);
  writer_->Abort();
}

bool HidrawChannel::Declared(const std::vector<std::uint8_t>& ids, std::uint8_t reportId) {
  return std::find(ids.begin(), ids.end(), reportId) != ids.end();
}

bool HidrawChannel::Write(std::span<const std::uint8_t> report, int timeoutMs) {
  CallScope scope(*this);
  // Only the collection's own output reports go out through its view.
  if (report.empty() || !Declared(setup_.outputIds, report[0]) || aborted_ || Lost()) return false;
  return writer_->Write(report, timeoutMs);
}

int HidrawChannel::Read(std::span<std::uint8_t> buf, int timeoutMs) {
  CallScope scope(*this);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
  // Without report ids the kernel hands over the bare data: byte 0 is ours to fill
  // with id 0, as the channel promises.
  const std::size_t skip = setup_.numberedReports ? 0 : 1;
  std::vector<std::uint8_t> rx(setup_.readSize + skip);
  while (!aborted_ && !lost_) {
    int wait = -1;
    if (timeoutMs != kInfiniteTimeout) {
      // Rounded up, so 0.4 ms left waits 1 ms instead of timing out early. A deadline already past
      // gives 0, which still picks up a waiting report.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      wait = static_cast<int>(std::max<long long>(left, 0));
    }
    pollfd fds[2] = {{fd_.Get(), POLLIN, 0}, {abortFd_.Get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (fds[1].revents != 0) return -1;  // aborted
    if (ready == 0) return -1;           // time-out
    // POLLIN is tested before any hang-up, so reports still queued are delivered first.
    if ((fds[0].revents & POLLIN) == 0) {
      lost_ = true;  // POLLERR | POLLHUP: unplugged
      return -1;
    }
    const ssize_t n = ::read(fd_.Get(), rx.data() + skip, rx.size() - skip);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) {
      lost_ = true;  // EIO after unplug (or end of stream)
      return -1;
    }
    // For an unnumbered report of 64 data bytes, read fills rx[1] to rx[64], rx[0] stays 0 and
    // size is 65.
    const std::size_t size = static_cast<std::size_t>(n) + skip;
    if (!Declared(setup_.inputIds, rx[0])) continue;  // another collection's report: drained
    // A report longer than buf is cut and its tail dropped: 65 bytes into a 16-byte buffer return
    // 16.
    const std::size_t count = std::min(size, buf.size());
    std::memcpy(buf.data(), rx.data(), count);
    return static_cast<int>(count);
  }
  return -1;
}

std::string HidrawChannel::LockPath() const {
  // Every collection of a node shares the node's input reports: one lock per node.
  const auto parsed = ParseCollectionPath(setup_.info.path);
  return parsed ? parsed->node : std::string();
}

}  // namespace tarvolin
