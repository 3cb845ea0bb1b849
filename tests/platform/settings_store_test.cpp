/*
 * Checks how settings are encoded as text and then how whole keys behave on disk. The codec table
 * covers both decoders on the same stored strings; the later tests open a key in a temporary
 * folder, write through it and compare both the raw file and the values read back. Refused writes
 * and folders that cannot be made are covered too.
 */
#include "core/platform/settings_store.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

TEST(SettingsStore, ValueCodecTable) {
  EXPECT_EQ(EncodeDwordValue(0), "dword:00000000");
  EXPECT_EQ(EncodeDwordValue(2052), "dword:00000804");
  EXPECT_EQ(EncodeDwordValue(0xFFFFFFFFu), "dword:ffffffff");
  EXPECT_EQ(EncodeStringValue(" a b "), "\" a b \"");

  struct Case {
    const char* stored;
    std::optional<std::uint32_t> dword;
    std::optional<std::string> text;
  };
  // A dword is the prefix plus one to eight hex digits of either case: 00000409 gives 4 * 256 + 9
  // = 1033. Anything else, such as nine digits or a sign, reads as text, with one outer pair of
  // quotes removed and inner quotes kept.
  const Case cases[] = {
      {"dword:00000409", 1033u, std::nullopt},
      {"dword:1", 1u, std::nullopt},
      {"dword:FFFFFFFF", 0xFFFFFFFFu, std::nullopt},
      {"dword:", std::nullopt, "dword:"},
      {"dword:123456789", std::nullopt, "dword:123456789"},
      {"dword:12g", std::nullopt, "dword:12g"},
      {"dword:-1", std::nullopt, "dword:-1"},
      {"\"quoted\"", std::nullopt, "quoted"},
      {"\"\"", std::nullopt, ""},
      {"\"a\"b\"", std::nullopt, "a\"b"},
      {"1033", std::nullopt, "1033"},
      {"", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    // Exactly one decoder accepts each stored string, which is how a value's type is told apart.
    EXPECT_EQ(DecodeDwordValue(c.stored), c.dword) << c.stored;
    EXPECT_EQ(DecodeStringValue(c.stored), c.text) << c.stored;
  }
}

TEST(SettingsStore, KeyRoundTripsAndKnowsTypes) {
  TempDir dir;
  const auto key = SettingsKey::OpenOrCreate(dir.path().string(), "NB6402.ini", "Software\\NB6402");
  ASSERT_TRUE(key.has_value());
  const auto folder = dir / "tarvolin";
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::status(folder).permissions(), std::filesystem::perms::owner_all);

  EXPECT_EQ(key->QueryDword("dwLanguageId"), std::nullopt);  // no file yet
  ASSERT_TRUE(key->SetDword("dwLanguageId", 2052));
  ASSERT_TRUE(key->SetString("Name", "  padded  "));
  // The quotes keep the outer spaces of the padded name, and 2052 is stored as hex 804.
  EXPECT_EQ(ReadFile(folder / "NB6402.ini"),
            "[Software\\NB6402]\ndwLanguageId=dword:00000804\nName=\"  padded  \"\n");
  // Names match without regard to case, while the file keeps the spelling used when writing.
  EXPECT_EQ(key->QueryDword("DWLANGUAGEID"), 2052u);
  EXPECT_EQ(key->QueryString("name"), "  padded  ");
  // The other type reads as nothing.
  EXPECT_EQ(key->QueryString("dwLanguageId"), std::nullopt);
  EXPECT_EQ(key->QueryDword("Name"), std::nullopt);
  EXPECT_FALSE(key->SetString("Bad=Name", "x"));
  EXPECT_FALSE(key->SetString("Name", "two\nlines"));
  // The explicit length of 10 keeps the NUL and the text after it in the string.
  EXPECT_FALSE(key->SetString("Name", std::string("nul\0inside", 10)));
  EXPECT_FALSE(key->SetString("Name", "PR\xbb\xb9"));  // not UTF-8
  // The refused writes above leave the earlier value in place.
  EXPECT_EQ(key->QueryString("name"), "  padded  ");
}

TEST(SettingsStore, OpenFailsWhereNoFolderCanBeMade) {
  TempDir dir;
  WriteFile(dir / "file", "x");
  // A plain file stands where the parent folder should be, so no subfolder can be created.
  EXPECT_EQ(SettingsKey::OpenOrCreate((dir / "file").string(), "a.ini", "S"), std::nullopt);
  EXPECT_EQ(SettingsKey::OpenOrCreate("", "a.ini", "S"), std::nullopt);
}

}  // namespace
}  // namespace tarvolin
