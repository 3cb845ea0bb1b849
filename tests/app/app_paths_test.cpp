/*
 * Checks how BuildAppPaths turns the executable's path, HOME and the XDG variables into the
 * program's files and folders, then how EnsureDataFolder creates the data folder and how the
 * process-wide copy is kept. Each test sets its variables before building the paths, and the
 * fixture puts them back. Paths are compared as strings, so a slash at the end counts.
 */
#include "core/platform/app_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::TempDir;
using test::WriteFile;

// Every test here changes XDG variables or HOME; they are put back afterwards so
// later tests in the same process (and their child processes) keep the private
// folders of the test run.
class AppPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* v = std::getenv(name);
      // The value is copied because a later setenv may invalidate getenv's pointer; nullopt keeps
      // an unset variable apart from one set to nothing.
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  // Runs even when an ASSERT ends the test early, so a failed test does not pass its variables on.
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name, value->c_str(), 1);
      } else {
        ::unsetenv(name);
      }
    }
  }

 private:
  // A test that changes a further variable must add it here, or the change outlives the test.
  static constexpr const char* kNames[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AppPathsTest, BuildTreeKeepsDataNextToTheProgram) {
  TempDir dir;
  std::filesystem::create_directories(dir / "build/bin");
  // The language file is the only file written; the executable itself need not exist.
  WriteFile(dir / "build/bin/Lang0409.ini", "[TEXT]\n");
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  ::setenv("XDG_CONFIG_HOME", "/config/home", 1);
  const auto exe = (dir / "build/bin/tarvolin").string();
  const auto p = BuildAppPaths(exe);
  const auto bin = (dir / "build/bin").string() + "/";
  EXPECT_EQ(p.modulePath, exe);
  EXPECT_EQ(p.executableName, "tarvolin");
  EXPECT_EQ(p.programFolder, bin);
  EXPECT_EQ(p.helpFolder, bin + "Help/");
  EXPECT_EQ(p.skinsFolder, bin + "Skins/");
  EXPECT_EQ(p.mainSkinFile, bin + "Skins/Main.ini");
  EXPECT_EQ(p.profileSkinFile, bin + "Skins/Profile.ini");
  EXPECT_EQ(p.updateSkinFile, bin + "Skins/UpdateDlg.ini");
  EXPECT_EQ(p.compositeSkinFile, bin + "Skins/Composite.ini");
  // The package folder and the companion program carry no slash at the end, unlike the folders
  // above.
  EXPECT_EQ(p.packageFolder, bin + "Package");
  EXPECT_EQ(p.companionProgram, bin + "Pelmaris");
  EXPECT_EQ(p.dataFolder, "/data/home/NB6402/");
  EXPECT_EQ(p.settingsFile, "/data/home/NB6402/wskb.ini");
  EXPECT_EQ(p.configFolder, "/config/home/");
}

// From bin the path goes up one level and down into share/tarvolin.
TEST_F(AppPathsTest, InstalledProgramUsesShareFolder) {
  const auto p = BuildAppPaths("/opt/tv/bin/tarvolin");
  EXPECT_EQ(p.programFolder, "/opt/tv/share/tarvolin/");
  EXPECT_EQ(p.mainSkinFile, "/opt/tv/share/tarvolin/Skins/Main.ini");
  EXPECT_EQ(p.companionProgram, "/opt/tv/share/tarvolin/Pelmaris");
}

TEST_F(AppPathsTest, XdgDefaultsWhenUnsetEmptyOrRelative) {
  ::setenv("HOME", "/home/u", 1);
  // The cast gives the list one element type, const char*; a bare nullptr beside string literals
  // would not compile. It stands for the unset case.
  for (const char* value : {static_cast<const char*>(nullptr), "", "relative/path"}) {
    if (value) {
      ::setenv("XDG_DATA_HOME", value, 1);
      ::setenv("XDG_CONFIG_HOME", value, 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
      ::unsetenv("XDG_CONFIG_HOME");
    }
    const auto p = BuildAppPaths("/usr/bin/tarvolin");
    EXPECT_EQ(p.dataFolder, "/home/u/.local/share/NB6402/");
    EXPECT_EQ(p.settingsFile, "/home/u/.local/share/NB6402/wskb.ini");
    EXPECT_EQ(p.configFolder, "/home/u/.config/");
  }
}

TEST_F(AppPathsTest, DataFolderIsCreatedPrivate) {
  TempDir dir;
  ::setenv("XDG_DATA_HOME", (dir / "share").c_str(), 1);
  const auto p = BuildAppPaths("/usr/bin/tarvolin");
  // Building the paths must not touch the disk.
  EXPECT_FALSE(std::filesystem::exists(p.dataFolder));
  ASSERT_TRUE(EnsureDataFolder(p));
  struct stat st {};
  ASSERT_EQ(::stat(p.dataFolder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  // Only the owner may enter. The parent "share" did not exist either, so it had to be made on the
  // way.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(EnsureDataFolder(p));  // already there
  // A plain file in place of the data home makes the folder impossible to create, which must come
  // back as false.
  WriteFile(dir / "file", "x");
  ::setenv("XDG_DATA_HOME", (dir / "file").c_str(), 1);
  EXPECT_FALSE(EnsureDataFolder(BuildAppPaths("/usr/bin/tarvolin")));
}

TEST_F(AppPathsTest, ProcessWideCopy) {
  AppPaths p;
  p.programFolder = "/x/";
  SetAppPaths(p);
  EXPECT_EQ(GetAppPaths().programFolder, "/x/");
  EXPECT_FALSE(CurrentModulePath().empty());
  // Ties the test to the name of its own binary: renaming the test program breaks it.
  EXPECT_EQ(std::filesystem::path(CurrentModulePath()).filename(), "test_app");
}

}  // namespace
}  // namespace tarvolin
