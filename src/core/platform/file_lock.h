#pragma once
// An exclusive flock(2) on a file, held while the object lives. flock works
// across users and programs on one file (a hidraw node, a lock file beside a
// socket), and the kernel drops it when the holder exits, however it ends.
#include <string>

#include "core/platform/unique_fd.h"

namespace tarvolin {

class FileLock {
 public:
  FileLock() = default;

  // Tries for up to waitMs milliseconds. With `create` a missing file is made
  // (mode 0666 less the umask, so other users' programs may lock it too).
  // Held() tells the outcome; on failure Why() says what stood in the way.
  static FileLock Take(const std::string& path, bool create, int waitMs);

  bool Held() const { return fd_.Valid(); }
  // "" when held; otherwise "in use by NAME (pid N)" when the system names the
  // holder, "in use by another program", or why the file could not be opened.
  const std::string& Why() const { return why_; }

 private:
  UniqueFd fd_;
  std::string why_;
};

// "NAME (pid N)" of a process holding a flock on the file open at fd, from
// /proc/locks and /proc/N/comm; "" when none is found.
std::string FlockHolderOf(int fd);

}  // namespace tarvolin
