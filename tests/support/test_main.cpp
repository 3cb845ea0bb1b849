#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/temp_dir.h"

// Points every XDG folder of this test process at a private temporary tree, so a
// test can never read or change the real user's settings, profiles or sockets.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  tarvolin::test::TempDir home;
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
    auto dir = home.path() / var;
    std::filesystem::create_directories(dir);
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    ::setenv(var, dir.c_str(), 1);
  }
  ::unsetenv("TARVOLIN_DEVICE");
  return RUN_ALL_TESTS();
}
