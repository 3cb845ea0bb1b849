/*
 * Checks how a key gets the name shown to the user. Each test works on small language files in a
 * temporary program folder, which the fixture puts into the global application paths and takes out
 * again afterwards. The cases separate a text that is present, one that is empty and one that is
 * missing, since each gives a different result, and then cover cutting to a capacity and names by
 * list position.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/keys/key_names.h"
#include "core/platform/app_paths.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// Language files of a fixture program folder; index 0 reads Lang0409.ini, index 1
// Lang0804.ini.
class KeyNames : public testing::Test {
 protected:
  void SetUp() override {
    // Kept before the change, because the paths are global and TearDown has to put them back for
    // later tests.
    saved_ = GetAppPaths();
    AppPaths paths = saved_;
    paths.programFolder = dir_.path().string() + "/";
    SetAppPaths(paths);
    test::WriteFile(dir_ / "Lang0409.ini",
                    "[TEXT]\n"
                    "UNKNOWN_KEY=Key 0x%03X\n"
                    "IDS_KEYBOARD_A=Letter A\n"
                    "IDS_KEYBOARD_B=\n"
                    "IDS_KEYBOARD_RSHIFT=Shift (right)\n"
                    "MEDIA_MUTE_8=Mute it\n"
                    "FUNC_KEY_DESC1=Lock Win\n"
                    "FUNC_KEY_DESC11=Last function\n");
    test::WriteFile(dir_ / "Lang0804.ini",
                    "[TEXT]\n"
                    "UNKNOWN_KEY=\xE6\x8C\x89\xE9\x94\xAE %d\n"                // 按键 %d
                    "MEDIA_MUTE_8=\xE9\x9D\x99\xE9\x9F\xB3\xE9\x9D\x99\xE9\x9F\xB3\n");  // 静音静音
  }
  void TearDown() override { SetAppPaths(saved_); }

  test::TempDir dir_;
  AppPaths saved_;
};

TEST_F(KeyNames, NameComesFromTheLanguageFile) {
  EXPECT_EQ(KeyName(0x01E, 0), "Letter A");
  EXPECT_EQ(KeyName(0x120, 0), "Mute it");
  EXPECT_EQ(KeyName(0x136, 0), "Shift (right)");
  EXPECT_EQ(KeyName(0x120, 1), "\xE9\x9D\x99\xE9\x9F\xB3\xE9\x9D\x99\xE9\x9F\xB3");
}

TEST_F(KeyNames, KeysWithoutTextUseTheUnknownKeyFormat) {
  EXPECT_EQ(KeyName(0x064, 0), "Key 0x064");  // row without a language key
  EXPECT_EQ(KeyName(0x055, 0), "Key 0x055");  // empty row
  EXPECT_EQ(KeyName(0x030, 0), "Key 0x030");  // language key with an empty text
  EXPECT_EQ(KeyName(0x200, 0), "Key 0x200");  // a G key code has no row
  // The number follows the format of the chosen language: 0x064 is 100 with %d.
  EXPECT_EQ(KeyName(0x064, 1), "\xE6\x8C\x89\xE9\x94\xAE 100");
}

TEST_F(KeyNames, AMissingTextIsTheErrorMarkerNotTheUnknownFormat) {
  EXPECT_EQ(KeyName(0x02E, 0), "#Error");   // IDS_KEYBOARD_C is not in the file
  // Letter A exists only in the other language's file, and there is no falling back to it.
  EXPECT_EQ(KeyName(0x01E, 1), "#Error");
}

TEST_F(KeyNames, HostileUnknownFormatIsPrintedLiterally) {
  test::WriteFile(dir_ / "Lang0409.ini", "[TEXT]\nUNKNOWN_KEY=%s%n %x\n");
  // The text comes from a file, so only the number's place is filled in: %x becomes 64, while %s
  // and %n stay as they are instead of asking for arguments nobody passes.
  EXPECT_EQ(KeyName(0x064, 0), "%s%n 64");
}

TEST_F(KeyNames, MissingFileGivesTheErrorMarker) {
  std::filesystem::remove(dir_ / "Lang0409.ini");
  EXPECT_EQ(KeyName(0x01E, 0), "#Error");
  // The format for unknown keys is gone along with the file, so even this key shows the marker.
  EXPECT_EQ(KeyName(0x064, 0), "#Error");
}

TEST_F(KeyNames, CapacityCutsWholeCharacters) {
  // The capacity counts characters, not bytes, and one is kept for the terminator: 3 leaves two
  // characters, here six bytes. Capacities 1 and 0 leave no room for text.
  EXPECT_EQ(KeyName(0x120, 1, 3), "\xE9\x9D\x99\xE9\x9F\xB3");  // two of four characters
  EXPECT_EQ(KeyName(0x01E, 0, 7), "Letter");
  EXPECT_EQ(KeyName(0x01E, 0, 1), "");
  EXPECT_EQ(KeyName(0x01E, 0, 0), "");
  EXPECT_EQ(KeyName(0x01E, 0, 260), "Letter A");
}

TEST_F(KeyNames, ListAndFunctionNames) {
  EXPECT_EQ(KeyListName(0, 0), "Letter A");
  EXPECT_EQ(KeyListName(103, 0), "Shift (right)");  // the first of the two rows at 103
  // Positions past the end give an empty text and not the error marker.
  EXPECT_EQ(KeyListName(111, 0), "");
  EXPECT_EQ(KeyListName(0xFFFF, 0), "");
  EXPECT_EQ(FunctionKeyName(0, 0), "Lock Win");
  EXPECT_EQ(FunctionKeyName(10, 0), "Last function");
  EXPECT_EQ(FunctionKeyName(11, 0), "");
}

}  // namespace
}  // namespace tarvolin
