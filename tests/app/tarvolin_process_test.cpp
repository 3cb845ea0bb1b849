// Runs the built tarvolin program as real processes: single instance, hand-over
// to the running copy, "/Kill", stale leftovers of a crashed copy, the companion.
#include <gtest/gtest.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app/instance_messages.h"
#include "core/platform/named_events.h"
#include "core/platform/runtime_folder.h"
#include "core/platform/single_instance.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;
using test::BinDir;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

constexpr int kGenerousMs = 15000;

std::vector<std::string> Argv(const fs::path& exe, const std::vector<std::string>& args) {
  std::vector<std::string> all = {exe.string()};
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

// Without a window system the program serves later starts headless and prints
// what it is handed; these tests read that.
test::ChildOptions Headless() {
  test::ChildOptions o;
  o.unset = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  return o;
}

// One child process with its standard output on a pipe. It inherits this test's
// private XDG folders.
class Child : public test::BackgroundChild {
 public:
  explicit Child(const std::vector<std::string>& args, const fs::path& exe = BinDir() / "tarvolin")
      : BackgroundChild(Argv(exe, args), {}, {}, Headless()) {}
};

fs::path SemFile(int n) {
  return "/dev/shm/sem." + NamedEvents::Name(n, NamedEvents::UserScope()).substr(1);
}

std::string Folder() { return PrivateRuntimeFolder().value_or(""); }

bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < kGenerousMs / 10; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The last named event is created right before the copy starts serving.
bool WaitUntilRunning() { return WaitFor([] { return fs::exists(SemFile(210)); }); }

class TarvolinProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(BinDir() / "tarvolin")) << "build the tarvolin target first";
    ASSERT_FALSE(Folder().empty());
    // Readiness is judged by the named events, so none may be left from before.
    for (int n = 1; n <= NamedEvents::kCount; ++n) {
      ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    }
  }
};

TEST_F(TarvolinProcess, SecondStartHandsOverAndEnds) {
  Child first({});
  ASSERT_TRUE(WaitUntilRunning());
  EXPECT_TRUE(fs::exists(Folder() + kInstanceSocketName));
  Child second({});
  EXPECT_EQ(second.Wait(kGenerousMs), 0);
  EXPECT_EQ(first.ReadLine(kGenerousMs), "show");
  Child third({"/Start", "unknown", "-x"});  // switches do not change the hand-over
  EXPECT_EQ(third.Wait(kGenerousMs), 0);
  EXPECT_EQ(first.ReadLine(kGenerousMs), "show");
  EXPECT_EQ(first.Wait(0), std::nullopt);  // still running
}

TEST_F(TarvolinProcess, KillEndsTheRunningCopyBeforeItself) {
  Child first({});
  ASSERT_TRUE(WaitUntilRunning());
  Child killer({"/kill"});
  EXPECT_EQ(killer.Wait(kGenerousMs), 0);
  // The answer came after the running copy's exit handling: the instance and the
  // named events are gone already.
  EXPECT_FALSE(fs::exists(Folder() + kInstanceSocketName));
  EXPECT_FALSE(fs::exists(SemFile(1)));
  EXPECT_FALSE(fs::exists(SemFile(210)));
  EXPECT_EQ(first.ReadLine(kGenerousMs), "exit");
  EXPECT_EQ(first.Wait(kGenerousMs), 0);
}

TEST_F(TarvolinProcess, KillWithoutRunningCopyStartsNormally) {
  Child copy({"/KILL"});
  ASSERT_TRUE(WaitUntilRunning());
  EXPECT_EQ(copy.Wait(200), std::nullopt);
  Child second({});
  EXPECT_EQ(second.Wait(kGenerousMs), 0);
  EXPECT_EQ(copy.ReadLine(kGenerousMs), "show");
  Child killer({"/Kill"});
  EXPECT_EQ(killer.Wait(kGenerousMs), 0);
  EXPECT_EQ(copy.ReadLine(kGenerousMs), "exit");
  EXPECT_EQ(copy.Wait(kGenerousMs), 0);
}

TEST_F(TarvolinProcess, StopSignalsEndWithZeroAndCleanUp) {
  for (int sig : {SIGTERM, SIGINT}) {
    Child copy({});
    ASSERT_TRUE(WaitUntilRunning());
    copy.Signal(sig);
    EXPECT_EQ(copy.Wait(kGenerousMs), 0) << sig;
    EXPECT_FALSE(fs::exists(Folder() + kInstanceSocketName)) << sig;
    EXPECT_FALSE(fs::exists(SemFile(1))) << sig;
    EXPECT_TRUE(fs::exists(Folder() + kInstanceLockName));  // the lock file stays, unlocked
  }
}

TEST_F(TarvolinProcess, CrashedCopyDoesNotBlockTheNextStart) {
  {
    Child crashed({});
    ASSERT_TRUE(WaitUntilRunning());
    crashed.Signal(SIGKILL);
    EXPECT_EQ(crashed.Wait(kGenerousMs), 128 + SIGKILL);
  }
  // Its socket file and named events are left behind.
  ASSERT_TRUE(fs::exists(Folder() + kInstanceSocketName));
  ASSERT_TRUE(fs::exists(SemFile(1)));
  Child next({});
  ASSERT_TRUE(WaitFor([&] { return SendToRunningCopy(Folder(), kShowMainMessage, 2000) ==
                                   SendResult::kAnswered; }));
  EXPECT_EQ(next.ReadLine(kGenerousMs), "show");
  Child second({});
  EXPECT_EQ(second.Wait(kGenerousMs), 0);
  EXPECT_EQ(next.ReadLine(kGenerousMs), "show");
  next.Signal(SIGTERM);
  EXPECT_EQ(next.Wait(kGenerousMs), 0);
  EXPECT_FALSE(fs::exists(SemFile(1)));
}

TEST_F(TarvolinProcess, MessagesWithWrongGuardAreIgnored) {
  Child copy({});
  ASSERT_TRUE(WaitUntilRunning());
  const std::string folder = Folder();
  EXPECT_EQ(SendToRunningCopy(folder, {MSG_SHOW_MAIN, kExitAppGuard, 0}, kGenerousMs),
            SendResult::kAnswered);
  EXPECT_EQ(SendToRunningCopy(folder, {MSG_EXIT_APP, kShowMainGuard, 0}, kGenerousMs),
            SendResult::kAnswered);
  EXPECT_EQ(SendToRunningCopy(folder, {0x1234, 0, 0}, kGenerousMs), SendResult::kAnswered);
  EXPECT_EQ(SendToRunningCopy(folder, kShowMainMessage, kGenerousMs), SendResult::kAnswered);
  // Answers come after handling, so the only line so far is the one good message.
  EXPECT_EQ(copy.ReadLine(kGenerousMs), "show");
  EXPECT_EQ(copy.ReadLine(100), std::nullopt);
  EXPECT_EQ(copy.Wait(0), std::nullopt);
  EXPECT_EQ(SendToRunningCopy(folder, kExitAppMessage, kGenerousMs), SendResult::kAnswered);
  EXPECT_EQ(copy.ReadLine(kGenerousMs), "exit");
  EXPECT_EQ(copy.Wait(kGenerousMs), 0);
}

TEST_F(TarvolinProcess, CompanionStartsWithNoArgumentsWhenPresent) {
  TempDir program;
  fs::copy_file(BinDir() / "tarvolin", program / "tarvolin");
  WriteFile(program / "Lang0409.ini", "[TEXT]\n");
  const auto marker = program / "companion.txt";
  WriteFile(program / "Pelmaris", "#!/bin/sh\necho \"$#\" > \"" + marker.string() + ".tmp\"\nmv \"" +
                                      marker.string() + ".tmp\" \"" + marker.string() + "\"\n");
  ::chmod((program / "Pelmaris").c_str(), 0755);
  Child copy({"/Start"}, program / "tarvolin");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(marker); }));
  EXPECT_EQ(ReadFile(marker), "0\n");
  ASSERT_TRUE(WaitUntilRunning());
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.Wait(kGenerousMs), 0);
}

// --help and --version answer at once, before the single instance is touched, so
// a running copy is neither asked to show itself nor blocked (man pages are made
// from this text).
TEST_F(TarvolinProcess, HelpAndVersionAnswerWithoutStarting) {
  Child running({"/Start"});
  ASSERT_TRUE(WaitUntilRunning());
  for (const char* flag : {"--help", "-h", "--version"}) {
    SCOPED_TRACE(flag);
    const test::ChildResult r = test::RunProgram(Argv(BinDir() / "tarvolin", {flag}), Headless());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find(std::string(flag) == "--version" ? "tarvolin " : "Usage: tarvolin"), std::string::npos);
  }
  EXPECT_FALSE(running.ReadLine(300).has_value()) << "the running copy was handed a message";
}

TEST_F(TarvolinProcess, StartCreatesSettingsAndDataFolders) {
  Child copy({});
  ASSERT_TRUE(WaitUntilRunning());
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const char* data = std::getenv("XDG_DATA_HOME");
  ASSERT_TRUE(config && data);
  EXPECT_TRUE(fs::is_directory(fs::path(config) / "tarvolin"));
  EXPECT_TRUE(fs::is_directory(fs::path(data) / "NB6402"));
  copy.Signal(SIGTERM);
  EXPECT_EQ(copy.Wait(kGenerousMs), 0);
}

}  // namespace
}  // namespace tarvolin
