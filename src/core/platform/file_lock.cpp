/*
 * Takes an exclusive flock by repeated non-blocking tries and, when the time runs out, looks up
 * the holder in /proc. A blocking flock could not watch the deadline and the cancel flag between
 * tries. Take returns an object in each case, but the descriptor moves into it only on success,
 * which is what Held() reports.
 */
#include "core/platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace tarvolin {

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

// The process may have exited since its lock was listed, so an unreadable name falls back to a
// general word.
std::string CommandNameOf(long pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name.empty() ? "a program" : name;
}

}  // namespace

std::string FlockHolderOf(int fd) {
  struct stat st{};
  if (::fstat(fd, &st) != 0) return {};
  // Lines read "1: FLOCK  ADVISORY  WRITE 1234 00:05:567 0 EOF"; blocked waiters
  // carry "->" after the number and are not holders.
  char id[64];
  // Built in the form /proc/locks uses, hexadecimal device numbers and a decimal inode: device 8:1
  // with inode 567 gives "08:01:567".
  std::snprintf(id, sizeof id, "%02x:%02x:%" PRIuMAX, major(st.st_dev), minor(st.st_dev),
                static_cast<std::uintmax_t>(st.st_ino));
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, type, advisory, mode, pidText, file;
    if (!(words >> number >> type) || type == "->" || type != "FLOCK") continue;
    if (!(words >> advisory >> mode >> pidText >> file) || file != id) continue;
    const long pid = std::strtol(pidText.c_str(), nullptr, 10);
    // Without a positive pid there is no /proc entry to take a name from.
    if (pid <= 0) continue;
    return CommandNameOf(pid) + " (pid " + std::to_string(pid) + ")";
  }
  return {};
}

FileLock FileLock::Take(const std::string& path, bool create, int waitMs, const std::atomic<bool>* cancel) {
  FileLock lock;
  // flock needs no write access, so opening read-only also works on files this user may only read.
  const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (create ? O_CREAT : 0);
  UniqueFd fd(::open(path.c_str(), flags, 0666));
  if (!fd.Valid()) {
    lock.why_ = "cannot open " + path + " to lock it: " + std::strerror(errno);
    return lock;
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
      lock.fd_ = std::move(fd);
      return lock;
    }
    // These two errors mean "try again"; others would not go away by waiting.
    if (errno != EWOULDBLOCK && errno != EINTR) {
      lock.why_ = "cannot lock " + path + ": " + std::strerror(errno);
      return lock;
    }
    if (cancel && cancel->load()) {
      lock.cancelled_ = true;
      lock.why_ = "the wait for " + path + " was cancelled";
      return lock;
    }
    // Tested after a try, so waitMs 0 still makes one attempt. The steady clock keeps changes of
    // the system time out of the wait.
    if (std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(kRetryPause);
  }
  lock.holder_ = FlockHolderOf(fd.Get());
  lock.why_ = lock.holder_.empty() ? "in use by another program" : "in use by " + lock.holder_;
  return lock;
}

}  // namespace tarvolin
