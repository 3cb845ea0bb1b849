#pragma once
// The output side of a hidraw channel. A hidraw write blocks in the kernel until
// the device takes the report (up to about 5 s on USB) and cannot be cancelled, so
// writes run on a worker thread and the caller's time-out is a deadline kept here:
// a Write that misses it returns false while the report is still being written;
// the channel stays busy until that write returns, and a later Write waits for it
// (within its own time-out) instead of overlapping it.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

class ReportWriter {
 public:
  // fd is not owned and must stay open until the writer is destroyed.
  explicit ReportWriter(int fd);
  // Stops the worker; a write still blocked in the kernel is waited for.
  ~ReportWriter();
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;

  // False when the eventfd or the worker could not be created.
  bool Ready() const { return wake_.Valid() && worker_.joinable(); }
  // True when the whole report was written within timeoutMs (negative: no limit).
  // The report is copied: nothing refers to the caller's buffer after the return.
  bool Write(Bytes report, int timeoutMs);
  // Ends a waiting Write at once with false, and every later one.
  void Abort();
  // The device refused a write because it is gone (ENODEV, EIO).
  bool Lost() const;

 private:
  void Run();
  bool WriteAll(const std::vector<std::uint8_t>& data);

  const int fd_;
  UniqueFd wake_;  // ends the worker's wait for a writable fd when stopping
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::uint8_t> job_;
  std::uint64_t queued_ = 0;  // number of the last report handed to the worker
  std::uint64_t done_ = 0;    // number of the last report the worker finished
  bool lastOk_ = false;
  bool aborted_ = false;
  bool stopping_ = false;
  bool lost_ = false;
  std::thread worker_;
};

}  // namespace tarvolin
