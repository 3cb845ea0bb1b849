/*
 * Checks the store that keeps numbers and strings by section and name in an ini file, and the
 * separate key file that OpenSettingsKey gives. A read that finds nothing usable returns the
 * caller's default, while a write reports failure through its result. The tests compare the file's
 * exact text as well, since its form must stay stable.
 */
#include "core/app/app_settings.h"

#include <gtest/gtest.h>

#include "core/app/app_state.h"
#include "settings_folder_fixture.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class ProfileStoreTest : public test::SettingsFolderTest {};

TEST_F(ProfileStoreTest, RoundTripsAndFileForm) {
  EXPECT_EQ(GetProfileInt(kProfilesSection, "Flip", 0), 0);  // nothing stored yet
  EXPECT_EQ(GetProfileString(kProfilesSection, "PROFILE00", "none"), "none");
  ASSERT_TRUE(WriteProfileInt(kProfilesSection, "Flip", 1));
  ASSERT_TRUE(WriteProfileString(kProfilesSection, "PROFILE00", "2"));
  ASSERT_TRUE(WriteProfileString(kProfilesSection, "PROFILE01", "/home/u/a b.tvl"));
  ASSERT_TRUE(WriteProfileInt(kProfilesSection, "Negative", -3));
  // Names stay in the order first written. Numbers are stored as 32 bits in hex, so -3 becomes
  // 2^32 - 3, fffffffd, and is read back signed.
  EXPECT_EQ(ReadFile(StoreFile()),
            "[PROFILES]\nFlip=dword:00000001\nPROFILE00=\"2\"\nPROFILE01=\"/home/u/a b.tvl\"\n"
            "Negative=dword:fffffffd\n");
  EXPECT_EQ(GetProfileInt("profiles", "flip", 0), 1);
  EXPECT_EQ(GetProfileInt(kProfilesSection, "Negative", 0), -3);
  EXPECT_EQ(GetProfileString(kProfilesSection, "PROFILE01"), "/home/u/a b.tvl");
  ASSERT_TRUE(WriteProfileInt(kProfilesSection, "Flip", 0));
  // The default differs from the stored 0, so a failed lookup would show.
  EXPECT_EQ(GetProfileInt(kProfilesSection, "Flip", 1), 0);
}

TEST_F(ProfileStoreTest, TypesAndHandEditedValues) {
  std::filesystem::create_directories(config_ / "tarvolin");
  WriteFile(StoreFile(),
            "[PROFILES]\nDecimal=\"1\"\nBare=0\nText=\"yes\"\nNum=dword:0000000a\n"
            "Spaced= 12 \nPartly=\"12ab\"\n");
  // 77 is nowhere in the file, so it marks the default. Text counts as a number only as a whole:
  // "12ab" gives 77, not 12, while blanks around a bare 12 are ignored.
  const std::tuple<const char*, int> ints[] = {
      {"Decimal", 1}, {"Bare", 0}, {"Text", 77}, {"Num", 10}, {"Spaced", 12}, {"Partly", 77},
      {"Missing", 77},
  };
  for (const auto& [name, expected] : ints) EXPECT_EQ(GetProfileInt("PROFILES", name, 77), expected) << name;
  EXPECT_EQ(GetProfileString("PROFILES", "Num", "d"), "d");  // a number is not a string
  EXPECT_EQ(GetProfileString("PROFILES", "Text", "d"), "yes");
  EXPECT_EQ(GetProfileString("OTHER", "Text", "d"), "d");
}

TEST_F(ProfileStoreTest, UnwritableStoreIsNotFatal) {
  // A file under the folder's name blocks its creation even for root, whom permission bits would
  // not stop.
  WriteFile(config_ / "tarvolin", "a file where the folder should be");
  EXPECT_FALSE(WriteProfileInt(kProfilesSection, "Flip", 1));
  EXPECT_FALSE(WriteProfileString(kProfilesSection, "PROFILE00", "1"));
  EXPECT_EQ(GetProfileInt(kProfilesSection, "Flip", 5), 5);
  AppPaths paths;
  paths.configFolder = (config_ / "tarvolin").string() + "/";
  EXPECT_EQ(OpenSettingsKey(paths), std::nullopt);
}

TEST_F(ProfileStoreTest, SettingsKeyFile) {
  AppPaths paths;
  // configFolder is expected to end in a slash.
  paths.configFolder = config_.path().string() + "/";
  const auto key = OpenSettingsKey(paths);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->File(), (config_ / "tarvolin" / "NB6402.ini").string());
  // 1033 is 0x409, padded to eight hex digits in the file.
  ASSERT_TRUE(key->SetDword("dwLanguageId", 1033));
  EXPECT_EQ(ReadFile(config_ / "tarvolin" / "NB6402.ini"),
            "[Software\\NB6402]\ndwLanguageId=dword:00000409\n");
}

}  // namespace
}  // namespace tarvolin
