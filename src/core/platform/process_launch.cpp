/*
 * Starts a child with posix_spawn and reports only whether it started. The attributes and file
 * actions are gathered first in an object that frees them on every return path, then the argument
 * vector is built, and one background thread per child collects its exit status.
 */
#include "core/platform/process_launch.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace tarvolin {

namespace {

// posix_spawn's attribute and file-action objects with their destroy calls.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  bool ok = false;

  SpawnSetup() {
    // An early return leaves ok false, so the destructor skips objects that were never initialised
    // or were already destroyed here.
    if (::posix_spawnattr_init(&attr) != 0) return;
    if (::posix_spawn_file_actions_init(&actions) != 0) {
      ::posix_spawnattr_destroy(&attr);
      return;
    }
    ok = true;
  }
  ~SpawnSetup() {
    if (!ok) return;
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

}  // namespace

bool LaunchProgram(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingFolder) {
  SpawnSetup s;
  if (!s.ok) return false;
  // The child starts with no blocked signals and default dispositions, whatever
  // this process uses for its own event loop.
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID;
  if (::posix_spawnattr_setflags(&s.attr, flags) != 0 ||
      ::posix_spawnattr_setsigmask(&s.attr, &none) != 0 ||
      ::posix_spawnattr_setsigdefault(&s.attr, &all) != 0 ||
      ::posix_spawn_file_actions_addopen(&s.actions, 0, "/dev/null", O_RDONLY, 0) != 0 ||
      ::posix_spawn_file_actions_addopen(&s.actions, 1, "/dev/null", O_WRONLY, 0) != 0) {
    return false;
  }
  if (!workingFolder.empty() &&
      ::posix_spawn_file_actions_addchdir_np(&s.actions, workingFolder.c_str()) != 0) {
    return false;
  }
  // The pointers borrow from program and args, which outlive the spawn call; the list must end in
  // a null pointer.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), &s.actions, &s.attr, argv.data(), environ) != 0) {
    return false;
  }
  // Without waitpid the ended child would stay a zombie; EINTR only repeats the wait. The thread
  // captures pid by value because it can outlive this call.
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace tarvolin
