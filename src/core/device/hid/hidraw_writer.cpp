/*
 * Hands one report at a time from the calling thread to a worker that does the blocking write.
 * Write copies the report into job_ and raises queued_; Run writes it and sets done_ to the same
 * number, so the two being equal means the worker is idle. mutex_ guards this state, and changed_
 * wakes both callers and worker. The worker runs from construction until the destructor joins it.
 */
#include "core/device/hid/hidraw_writer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace tarvolin {

ReportWriter::ReportWriter(int fd) : fd_(fd), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  if (!wake_.Valid()) return;
  try {
    worker_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    // Ready() reports it; the channel is not created.
  }
}

ReportWriter::~ReportWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    aborted_ = true;
  }
  changed_.notify_all();
  // The eventfd is never read, so it stays readable and ends the poll in WriteAll even if that
  // poll starts later.
  if (wake_.Valid()) {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wake_.Get(), &one, sizeof one);
  }
  if (worker_.joinable()) worker_.join();
}

bool ReportWriter::Write(Bytes report, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers both waits: of 100 ms, 70 spent on the previous report leave 30 for this
  // one.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::unique_lock lock(mutex_);
  const auto waitFor = [&](auto ready) {
    if (timeoutMs < 0) {
      changed_.wait(lock, ready);
      return true;
    }
    return changed_.wait_until(lock, deadline, ready);
  };
  // The previous report may still be in the kernel: never overlap it.
  if (!waitFor([&] { return aborted_ || done_ == queued_; })) return false;
  if (aborted_ || lost_) return false;
  job_.assign(report.begin(), report.end());
  const std::uint64_t mine = ++queued_;
  changed_.notify_all();
  if (!waitFor([&] { return aborted_ || done_ >= mine; })) return false;
  // A report that finished well before Abort took effect still counts as written.
  return done_ >= mine && lastOk_;
}

void ReportWriter::Abort() {
  {
    std::lock_guard lock(mutex_);
    aborted_ = true;
  }
  changed_.notify_all();
}

bool ReportWriter::Lost() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

void ReportWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return stopping_ || done_ != queued_; });
    // Stopping comes first, so a report that is queued but not started is dropped.
    if (stopping_) return;
    const std::vector<std::uint8_t> data = job_;
    const std::uint64_t number = queued_;
    // Released so that callers can time out or abort during the write, and because WriteAll locks
    // mutex_ itself.
    lock.unlock();
    const bool ok = WriteAll(data);
    lock.lock();
    lastOk_ = ok;
    done_ = number;
    changed_.notify_all();
  }
}

bool ReportWriter::WriteAll(const std::vector<std::uint8_t>& data) {
  for (;;) {
    const ssize_t n = ::write(fd_, data.data(), data.size());
    if (n >= 0) return static_cast<std::size_t>(n) == data.size();  // a report goes whole or not at all
    if (errno == EINTR) continue;
    if (errno == EAGAIN) {
      pollfd fds[2] = {{fd_, POLLOUT, 0}, {wake_.Get(), POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0 && errno != EINTR) return false;
      if (fds[1].revents != 0) return false;  // stopping
      // When POLLOUT is set as well, the write is tried again and its errno decides.
      if ((fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 && (fds[0].revents & POLLOUT) == 0) {
        std::lock_guard lock(mutex_);
        lost_ = true;
        return false;
      }
      continue;
    }
    if (errno == ENODEV || errno == EIO || errno == EPIPE || errno == ECONNRESET) {
      std::lock_guard lock(mutex_);
      lost_ = true;
    }
    return false;
  }
}

}  // namespace tarvolin
