/*
 * Checks a lock on a file that one holder at a time can have, with a wait that ends by time or by
 * a cancel flag. FileLock::Take always returns an object; Held tells whether it got the lock, and
 * Why, Holder and Cancelled explain a failure.
 */
#include "core/platform/file_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace tarvolin {
namespace {

TEST(FileLock, SecondTakerWaitsThenNamesTheHolder) {
  test::TempDir dir;
  const std::string path = (dir.path() / "kbd.lock").string();
  FileLock first = FileLock::Take(path, true, 0);
  ASSERT_TRUE(first.Held()) << first.Why();

  const auto start = std::chrono::steady_clock::now();
  // Both takes come from this one process and must still conflict; classic POSIX record locks
  // would let the second through.
  const FileLock second = FileLock::Take(path, true, 200);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_FALSE(second.Held());
  EXPECT_NE(second.Why().find("in use by "), std::string::npos) << second.Why();
  EXPECT_NE(second.Why().find("(pid " + std::to_string(getpid()) + ")"), std::string::npos) << second.Why();

  // Assigning an empty lock gives up the held one at once, without waiting for the end of the
  // scope.
  first = FileLock();  // released
  EXPECT_TRUE(FileLock::Take(path, true, 0).Held());
}

TEST(FileLock, AWaitEndsWhenCancelledAndSaysSo) {
  test::TempDir dir;
  const std::string path = (dir.path() / "kbd.lock").string();
  const FileLock first = FileLock::Take(path, true, 0);
  ASSERT_TRUE(first.Held()) << first.Why();
  EXPECT_TRUE(first.Holder().empty());

  // Cancelled from another thread: it gives up instead of waiting its minute.
  std::atomic<bool> cancel{false};
  // The flag may be set before or during the wait, and Take has to notice it in both cases.
  std::thread canceller([&] { cancel = true; });
  const FileLock waited = FileLock::Take(path, true, 60000, &cancel);
  canceller.join();
  EXPECT_FALSE(waited.Held());
  EXPECT_TRUE(waited.Cancelled());

  EXPECT_NE(waited.Why().find("cancelled"), std::string::npos) << waited.Why();
  const FileLock busy = FileLock::Take(path, true, 0);
  // Running out of time is not a cancellation, so callers can tell the two apart.
  EXPECT_FALSE(busy.Cancelled());
  EXPECT_NE(busy.Holder().find(" (pid " + std::to_string(getpid()) + ")"), std::string::npos) << busy.Holder();
}

TEST(FileLock, MissingFileIsMadeOnlyWhenAsked) {
  test::TempDir dir;
  const std::string path = (dir.path() / "node").string();
  // The second argument decides whether a missing file is created; with false the open itself
  // fails.
  const FileLock absent = FileLock::Take(path, false, 0);
  EXPECT_FALSE(absent.Held());
  EXPECT_NE(absent.Why().find("cannot open"), std::string::npos) << absent.Why();
  EXPECT_TRUE(FileLock::Take(path, true, 0).Held());
}

}  // namespace
}  // namespace tarvolin
