/*
 * Appends reports as text lines to an optional file; Open and Log share one mutex, so the file is
 * never swapped in the middle of a line.
 */
#include "core/device/device_trace.h"

#include "core/common/hex.h"

namespace tarvolin {

bool TraceFile::Open(const std::string& path) {
  // Opened before the lock is taken, so a slow open does not hold up Log.
  std::unique_ptr<std::FILE, Closer> f;
  if (!path.empty()) {
    f.reset(std::fopen(path.c_str(), "ae"));
    if (!f) {
      std::lock_guard lock(mutex_);
      file_.reset();
      return false;
    }
  }
  std::lock_guard lock(mutex_);
  file_ = std::move(f);
  return true;
}

void TraceFile::Log(std::string_view direction, Bytes report) {
  std::lock_guard lock(mutex_);
  if (!file_) return;
  std::string line(direction);
  line += ' ';
  line += ToHex(report);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file_.get());
  std::fflush(file_.get());
}

}  // namespace tarvolin
