// The tests' own child runner: a status it could not collect is never an exit code.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace tarvolin::test {
namespace {

// With SIGCHLD ignored the kernel reaps children itself, so waitpid fails (ECHILD).
class ChildrenReapedElsewhere {
 public:
  ChildrenReapedElsewhere() {
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGCHLD, &ignore, &saved_);
  }
  ~ChildrenReapedElsewhere() { ::sigaction(SIGCHLD, &saved_, nullptr); }
  ChildrenReapedElsewhere(const ChildrenReapedElsewhere&) = delete;
  ChildrenReapedElsewhere& operator=(const ChildrenReapedElsewhere&) = delete;

 private:
  struct sigaction saved_{};
};

TEST(ChildProcess, ExitCodesAreReported) {
  EXPECT_EQ(RunProgram({"/bin/sh", "-c", "exit 3"}).exit, 3);
  EXPECT_EQ(RunProgram({"/bin/true"}).exit, 0);
  BackgroundChild child({"/bin/sh", "-c", "exit 4"});
  ASSERT_TRUE(child.Started());
  EXPECT_EQ(child.Wait(), 4);
}

TEST(ChildProcess, AStatusThatCannotBeCollectedIsNoExitCode) {
  ChildrenReapedElsewhere reaped;
  EXPECT_EQ(RunProgram({"/bin/false"}).exit, -1);
  BackgroundChild timed({"/bin/false"});
  ASSERT_TRUE(timed.Started());
  EXPECT_EQ(timed.Wait(10000), -1);
  BackgroundChild blocking({"/bin/false"});
  ASSERT_TRUE(blocking.Started());
  EXPECT_EQ(blocking.Wait(), -1);
}

}  // namespace
}  // namespace tarvolin::test
