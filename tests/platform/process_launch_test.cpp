/*
 * Starts real programs through LaunchProgram: a shell script that records its argument count,
 * arguments and working folder, then two paths that cannot be run. The script's report comes back
 * through a file, so the first test polls for it after the launch has returned.
 */
#include "core/platform/process_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Waits (generously) for a file that a launched program writes.
std::string WaitForFile(const std::filesystem::path& p) {
  // 500 tries of 20 ms wait at least 10 s; after that the empty result fails the caller's
  // comparison.
  for (int i = 0; i < 500; ++i) {
    if (std::filesystem::exists(p)) {
      const auto text = ReadFile(p);
      // The closing newline marks a complete text. The script also writes out.txt.tmp and renames
      // it, so out.txt appears only when finished.
      if (!text.empty() && text.back() == '\n') return text;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return {};
}

TEST(ProcessLaunch, PassesArgumentsVerbatimAndWorkingFolder) {
  TempDir dir;
  const auto script = dir / "prog";
  const auto out = dir / "out.txt";
  WriteFile(script,
            "#!/bin/sh\n"
            "{ echo \"$#\"; for a in \"$@\"; do echo \"[$a]\"; done; pwd; } > \"" + out.string() +
                ".tmp\"\nmv \"" + out.string() + ".tmp\" \"" + out.string() + "\"\n");
  ::chmod(script.c_str(), 0755);
  std::filesystem::create_directory(dir / "work");
  // Shell metacharacters reach the program as plain text.
  ASSERT_TRUE(LaunchProgram(script.string(), {"a b", "$(touch x)", ";|&"}, (dir / "work").string()));
  EXPECT_EQ(WaitForFile(out), "3\n[a b]\n[$(touch x)]\n[;|&]\n" + (dir / "work").string() + "\n");
  // A shell expanding $(touch x) would have created x here, in the program's working folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "work" / "x"));
}

TEST(ProcessLaunch, MissingProgramIsReportedNotFatal) {
  TempDir dir;
  EXPECT_FALSE(LaunchProgram((dir / "Pelmaris").string()));
  WriteFile(dir / "plain", "not executable");
  EXPECT_FALSE(LaunchProgram((dir / "plain").string()));
}

}  // namespace
}  // namespace tarvolin
