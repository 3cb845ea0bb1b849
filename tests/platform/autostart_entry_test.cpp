/*
 * Checks switching the program's start at login on and off through desktop entries. Each fixture
 * test works in a temporary folder: SetUp points XDG_CONFIG_DIRS there and derives the places, one
 * user file and a list of system files. SetAutostart then changes only the user file, and
 * AutostartEnabled tells which state results from both. A user file overrides a system one, which
 * is why switching off means removing the user file in one case and writing a hiding one in the
 * other.
 */
#include "core/platform/autostart_entry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/platform/private_profile.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

constexpr const char* kProgram = "/usr/bin/tarvolin";

class AutostartEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = std::getenv("XDG_CONFIG_DIRS");
    // Copied before the setenv below, which may invalidate the pointer getenv returned.
    if (old) savedDirs_ = old;
    ::setenv("XDG_CONFIG_DIRS", (dir_.path().string() + "/xdg").c_str(), 1);
    // Must follow the setenv, because AutostartPlacesFor reads XDG_CONFIG_DIRS to build the system
    // paths.
    places_ = AutostartPlacesFor(dir_.path().string() + "/config/");
  }
  void TearDown() override {
    // A variable that was unset before is unset again, not left empty.
    if (savedDirs_) ::setenv("XDG_CONFIG_DIRS", savedDirs_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_DIRS");
  }
  void SystemEntry(const std::string& extra) {
    fs::create_directories(dir_ / "xdg/autostart");
    // The extra lines land in the [Desktop Entry] group because it is the last one in the text.
    WriteFile(dir_ / "xdg/autostart/tarvolin.desktop",
              "[Desktop Entry]\nType=Application\nName=Tarvolin\nExec=tarvolin /Start\n" + extra);
  }
  std::string Value(const char* key) {
    return ReadPrivateProfileString("Desktop Entry", key, "<none>", kProfileBufferShort, places_.userFile);
  }
  bool UserFileExists() { return fs::exists(places_.userFile); }

  test::TempDir dir_;
  std::optional<std::string> savedDirs_;
  AutostartPlaces places_;
};

TEST_F(AutostartEntryTest, PlacesFollowTheConfigFolderAndTheAbsoluteEntriesOfConfigDirs) {
  ::setenv("XDG_CONFIG_DIRS", "/etc/xdg:relative/dir::/opt/xdg/", 1);
  const AutostartPlaces places = AutostartPlacesFor("/home/u/.config/");
  EXPECT_EQ(places.userFile, "/home/u/.config/autostart/tarvolin.desktop");
  // The relative and the empty entry are skipped, the order is kept, and the slash at the end of
  // /opt/xdg/ is not doubled.
  EXPECT_EQ(places.systemFiles,
            (std::vector<std::string>{"/etc/xdg/autostart/tarvolin.desktop", "/opt/xdg/autostart/tarvolin.desktop"}));
  ::unsetenv("XDG_CONFIG_DIRS");
  // With the variable unset, /etc/xdg is used, the default of the XDG base directory
  // specification.
  EXPECT_EQ(AutostartPlacesFor("/c/").systemFiles, std::vector<std::string>{"/etc/xdg/autostart/tarvolin.desktop"});
}

TEST_F(AutostartEntryTest, WithoutASystemEntryOnWritesTheUsersEntryAndOffRemovesIt) {
  EXPECT_FALSE(AutostartEnabled(places_));
  ASSERT_TRUE(SetAutostart(places_, true, kProgram));
  EXPECT_TRUE(AutostartEnabled(places_));
  EXPECT_EQ(Value("Exec"), "/usr/bin/tarvolin /Start");
  EXPECT_EQ(Value("Type"), "Application");
  EXPECT_EQ(Value("Hidden"), "<none>");
  struct stat st {};
  ASSERT_EQ(::stat(places_.userFile.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  ASSERT_TRUE(SetAutostart(places_, false, kProgram));
  // With no system entry to override, off leaves no hiding file behind.
  EXPECT_FALSE(UserFileExists());
  EXPECT_FALSE(AutostartEnabled(places_));
  // Off when already off changes nothing and succeeds.
  EXPECT_TRUE(SetAutostart(places_, false, kProgram));
}

TEST_F(AutostartEntryTest, WithTheSystemEntryOffHidesItAndOnShowsItAgain) {
  SystemEntry("");
  EXPECT_TRUE(AutostartEnabled(places_));
  ASSERT_TRUE(SetAutostart(places_, false, kProgram));
  // The system entry stays where it is; a user file of the same name with Hidden=true masks it.
  EXPECT_EQ(Value("Hidden"), "true");
  EXPECT_FALSE(AutostartEnabled(places_));
  ASSERT_TRUE(SetAutostart(places_, true, kProgram));
  // This holds whether the key or the whole user file is gone; the test leaves that open.
  EXPECT_EQ(Value("Hidden"), "<none>");
  EXPECT_TRUE(AutostartEnabled(places_));
}

TEST_F(AutostartEntryTest, TheFileThatCountsDecides) {
  struct Case {
    const char* system;  // nullptr: no system entry
    const char* user;    // nullptr: no user entry
    bool enabled;
  };
  // The user file replaces the system one as a whole, with no merging of keys: in the fourth case
  // the system entry is hidden, yet a user file without Hidden enables the start.
  const Case cases[] = {
      {"", nullptr, true},
      {"Hidden=true\n", nullptr, false},
      {"X-GNOME-Autostart-enabled=false\n", nullptr, false},
      {"Hidden=true\n", "[Desktop Entry]\nExec=tarvolin /Start\n", true},
      {"", "[Desktop Entry]\nExec=tarvolin /Start\nHidden=true\n", false},
      {nullptr, "[Desktop Entry]\nExec=tarvolin /Start\nX-GNOME-Autostart-enabled=false\n", false},
      {nullptr, "[Desktop Entry]\nExec=tarvolin /Start\nHidden=false\n", true},
  };
  for (const Case& c : cases) {
    // Both folders go before each case, or a user file from the previous one would still decide.
    fs::remove_all(dir_ / "xdg");
    fs::remove_all(dir_ / "config");
    if (c.system) SystemEntry(c.system);
    if (c.user) {
      fs::create_directories(fs::path(places_.userFile).parent_path());
      WriteFile(places_.userFile, c.user);
    }
    EXPECT_EQ(AutostartEnabled(places_), c.enabled) << (c.system ? c.system : "-") << " / " << (c.user ? c.user : "-");
  }
}

TEST_F(AutostartEntryTest, AFolderThatCannotBeWrittenFailsAndLeavesTheOldFile) {
  ASSERT_TRUE(SetAutostart(places_, true, kProgram));
  const std::string before = ReadFile(places_.userFile);
  // The autostart folder replaced by a file: nothing can be written or removed below it.
  AutostartPlaces blocked = places_;
  WriteFile(dir_ / "blocker", "x");
  // A path below a regular file cannot be opened or created, even by root, so this fails whatever
  // the user's rights.
  blocked.userFile = (dir_ / "blocker" / "tarvolin.desktop").string();
  EXPECT_FALSE(SetAutostart(blocked, true, kProgram));
  // With a system entry present, off has to write a hiding file, so this reaches the write path
  // and not the removal.
  SystemEntry("");
  EXPECT_FALSE(SetAutostart(blocked, false, kProgram));
  // A program path that cannot stand in one line is refused.
  EXPECT_FALSE(SetAutostart(places_, true, "/opt/a\nb/tarvolin"));
  EXPECT_FALSE(SetAutostart(places_, true, ""));
  EXPECT_EQ(ReadFile(places_.userFile), before);
}

TEST_F(AutostartEntryTest, ExecArgumentsAreQuotedAndEscapedOnlyWhenNeeded) {
  // Two layers of escaping add up. Inside quotes a backslash goes before a quote, dollar or
  // backslash, then the desktop file's string rules double each backslash. So a"b gets two
  // backslashes before the quote, and a\b ends up with four. A percent sign is doubled because it
  // would otherwise start a field code.
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/tarvolin", "/usr/bin/tarvolin"},
      {"/opt/tar-volin_1.0/bin/tarvolin", "/opt/tar-volin_1.0/bin/tarvolin"},
      {"/home/u/my apps/tarvolin", "\"/home/u/my apps/tarvolin\""},
      {"/home/u/100%/tarvolin", "\"/home/u/100%%/tarvolin\""},
      {"/a\"b/t", "\"/a\\\\\"b/t\""},
      {"/a$b/t", "\"/a\\\\$b/t\""},
      {"/a\\b/t", "\"/a\\\\\\\\b/t\""},
      {"/家/tarvolin", "/家/tarvolin"},
  };
  for (const auto& [program, expected] : cases) EXPECT_EQ(DesktopExecArgument(program), expected) << program;
}

}  // namespace
}  // namespace tarvolin
