#pragma once
// Another program holding the keyboard: flock(1) on the keyboard's lock file.
#include <string>

#include <gtest/gtest.h>

#include "core/platform/file_lock.h"
#include "support/child_process.h"
#include "support/wait_state.h"

namespace tarvolin::test {

class LockHolder {
 public:
  explicit LockHolder(const std::string& lockPath)
      // -o: flock itself holds the lock, not the command it runs, so the lock
      // goes when the child is killed; the sleep goes with its process group.
      : child_({"/usr/bin/flock", "-o", lockPath, "/bin/sleep", "60"}, {}, {}, OwnGroup()) {
    // Held once our own try fails and the system names the holder.
    EXPECT_TRUE(WaitUntil([&] {
      const FileLock probe = FileLock::Take(lockPath, false, 0);
      return !probe.Held() && !probe.Holder().empty();
    }));
  }
  std::string Name() const { return "flock (pid " + std::to_string(child_.Pid()) + ")"; }

 private:
  static ChildOptions OwnGroup() {
    ChildOptions options;
    options.ownGroup = true;
    return options;
  }

  BackgroundChild child_;
};

}  // namespace tarvolin::test
