// The panel-open flag "DengCheck" in section "KEYCOLOR" of wskb.ini.
#include <gtest/gtest.h>

#include "core/lighting/light_settings.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// Checks how one yes-or-no setting is kept in an ini file, from the raw text up to the stored
// file. LeadingNumber turns the text into a number, and the flag reads as open when that number is
// exactly 1. Whatever cannot be read, be it a missing file, key or folder, counts as closed. The
// file tests work in a temporary folder of their own, so they share no state.
TEST(LeadingNumber, DigitsUpToTheFirstOtherCharacter) {
  // A sign is not a digit, so "-1" and "+1" both give 0. A number too large for an int stops at
  // 2147483647 instead of overflowing.
  const std::pair<std::string_view, int> cases[] = {
      {"1", 1},   {"01", 1},     {"0", 0},   {"yes", 0},  {"", 0},           {"12abc", 12},
      {"1.5", 1}, {"-1", 0},     {"+1", 0},  {"x1", 0},   {"0001", 1},       {"2", 2},
      {"99999999999999999999", 2147483647},
  };
  for (const auto& [text, number] : cases) EXPECT_EQ(LeadingNumber(text), number) << "'" << text << "'";
}

TEST(PanelFlag, StoredValues) {
  test::TempDir dir;
  const std::string path = (dir / "wskb.ini").string();
  // "11" reads as closed because the whole number counts, not its first digit. "1 ; open" ends at
  // the blank and gives 1.
  const std::pair<const char*, bool> cases[] = {
      {"1", true}, {"01", true}, {"yes", false}, {"0", false}, {"", false}, {"11", false}, {"1 ; open", true},
  };
  for (const auto& [value, open] : cases) {
    test::WriteFile(path, std::string("[KEYCOLOR]\r\nDengCheck=") + value + "\r\n");
    EXPECT_EQ(ReadPanelOpen(path), open) << "'" << value << "'";
  }
}

TEST(PanelFlag, MissingFileOrKeyReadsClosed) {
  test::TempDir dir;
  const std::string path = (dir / "wskb.ini").string();
  EXPECT_FALSE(ReadPanelOpen(path));
  // The same key in another section must not be taken for the flag.
  test::WriteFile(path, "[KEYCOLOR]\nOther=1\n[OTHER]\nDengCheck=1\n");
  EXPECT_FALSE(ReadPanelOpen(path));
}

TEST(PanelFlag, WriteThenReadKeepsOtherKeys) {
  test::TempDir dir;
  const std::string path = (dir / "wskb.ini").string();
  // The file starts without the KEYCOLOR section, so the first write has to add it and the second
  // has to replace the value.
  test::WriteFile(path, "[OTHER]\nKeep=me\n");
  ASSERT_TRUE(WritePanelOpen(path, true));
  EXPECT_TRUE(ReadPanelOpen(path));
  ASSERT_TRUE(WritePanelOpen(path, false));
  EXPECT_FALSE(ReadPanelOpen(path));
  const std::string text = test::ReadFile(path);
  EXPECT_NE(text.find("Keep=me"), std::string::npos);
  EXPECT_NE(text.find("DengCheck=0"), std::string::npos);
}

// Writing does not create the missing parent folder; it reports false, and a later read gives
// closed.
TEST(PanelFlag, UnwritableFileFailsQuietly) {
  test::TempDir dir;
  const std::string path = (dir / "missing-folder" / "wskb.ini").string();
  EXPECT_FALSE(WritePanelOpen(path, true));
  EXPECT_FALSE(ReadPanelOpen(path));
}

}  // namespace
}  // namespace tarvolin
