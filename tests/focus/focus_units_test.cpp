#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "focus/focus_watcher.h"
#include "focus/running_programs.h"
#include "focus/x11_focus_watcher.h"
#include "support/temp_dir.h"

namespace tarvolin::focus {
namespace {

TEST(FocusIds, DistinctIgnoringCaseInOrder) {
  std::vector<std::string> ids;
  for (const char* id : {"Navigator", "firefox", "", "Firefox", "firefox-esr", "navigator"}) AddId(ids, id);
  EXPECT_EQ(ids, (std::vector<std::string>{"Navigator", "firefox", "firefox-esr"}));
}

TEST(FocusIds, ExecutableNameFromProc) {
  test::TempDir proc;
  std::filesystem::create_directories(proc / "41");
  std::filesystem::create_symlink("/opt/game/bin/game.x86_64", proc / "41" / "exe");
  test::WriteFile(proc / "41" / "comm", "game.x86_64\n");
  std::filesystem::create_directories(proc / "42");  // exe unreadable (another user's process)
  test::WriteFile(proc / "42" / "comm", "steamwebhelper\n");
  std::filesystem::create_directories(proc / "43");
  std::filesystem::create_symlink("/usr/bin/code (deleted)", proc / "43" / "exe");
  EXPECT_EQ(ExecutableName(41, proc.path().string()), "game.x86_64");
  EXPECT_EQ(ExecutableName(42, proc.path().string()), "steamwebhelper");
  EXPECT_EQ(ExecutableName(43, proc.path().string()), "code");
  EXPECT_EQ(ExecutableName(44, proc.path().string()), "");
  // This test program itself, through the real /proc.
  EXPECT_EQ(ExecutableName(static_cast<int>(::getpid())), "test_focus");
}

// What a rule's id can be picked from: this user's programs by executable name,
// each once, without kernel threads, other users' processes or other entries.
TEST(RunningPrograms, ThisUsersExecutablesSortedAndEachOnce) {
  test::TempDir proc;
  const auto process = [&](const char* pid, const char* exe) {
    std::filesystem::create_directories(proc / pid);
    if (exe) std::filesystem::create_symlink(exe, proc / pid / "exe");
  };
  process("100", "/usr/bin/steam");
  process("101", "/usr/lib/firefox-esr/firefox-esr");
  process("102", "/usr/bin/steam");
  process("103", "/usr/bin/code (deleted)");
  process("2", nullptr);  // a kernel thread: no executable
  test::WriteFile(proc / "2" / "comm", "kthreadd\n");
  process("self", "/usr/bin/not-a-process");
  const unsigned me = ::getuid();
  EXPECT_EQ(RunningProgramNames(me, proc.path().string()),
            (std::vector<std::string>{"code", "firefox-esr", "steam"}));
  EXPECT_TRUE(RunningProgramNames(me + 1, proc.path().string()).empty()) << "another user's processes";
  // Through the real /proc this test program is among them.
  const auto real = RunningProgramNames(me);
  EXPECT_NE(std::find(real.begin(), real.end(), "test_focus"), real.end());
}

}  // namespace
}  // namespace tarvolin::focus
