#pragma once
// An exclusive flock(2) on a file, held while the object lives. flock works
// across users and programs on one file (a hidraw node, a lock file beside a
// socket), and the kernel drops it when the holder exits, however it ends.
#include <atomic>
#include <string>

#include "core/platform/unique_fd.h"

namespace tarvolin {

class FileLock {
 public:
  FileLock() = default;

  // Tries for up to waitMs milliseconds. With `create` a missing file is made
  // (mode 0666 less the umask, so other users' programs may lock it too).
  // Held() tells the outcome; on failure Why() says what stood in the way. The
  // wait ends early, without the lock, once `cancel` (when given) turns true.
  static FileLock Take(const std::string& path, bool create, int waitMs,
                       const std::atomic<bool>* cancel = nullptr);

  bool Held() const { return fd_.Valid(); }
  // "" when held; otherwise "in use by NAME (pid N)" when the system names the
  // holder, "in use by another program", or why the file could not be opened.
  const std::string& Why() const { return why_; }
  // "NAME (pid N)" of the program that held the file when the wait ended, "" when
  // the system did not name one.
  const std::string& Holder() const { return holder_; }
  // The wait ended because it was cancelled.
  bool Cancelled() const { return cancelled_; }

 private:
  UniqueFd fd_;
  std::string why_;
  std::string holder_;
  bool cancelled_ = false;
};

// "NAME (pid N)" of a process holding a flock on the file open at fd, from
// /proc/locks and /proc/N/comm; "" when none is found.
std::string FlockHolderOf(int fd);

}  // namespace tarvolin
