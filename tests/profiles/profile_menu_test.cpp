// The profile menu as data: items, checked position, button text and tooltip.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/document/profile_menu.h"
#include "core/document/profile_path.h"
#include "core/lang/language.h"

namespace tarvolin {
namespace {

// Builds the profile menu for several active profiles and compares its items, checked position and
// texts with the language table, then checks the command numbers and the profile path. Positions
// count the separator at position 1 and commands do not, so profile n sits at position n + 2 with
// command 9001 + n. Default is position 0 and command 9000, which maps back to profile -1.
TEST(ProfileMenu, ItemsAreDefaultSeparatorAndOnePerProfile) {
  const int lang = GetLanguageIndex();
  const ProfileMenu menu = MakeProfileMenu(0, lang);
  const std::vector<ProfileMenuItem> expected = {
      {9000, LoadLangText("DEFAULT_PROFILE_NAME", lang)},
      {0, ""},
      {9001, "$Profile0"},
      {9002, "$Profile0"},
      {9003, "$Profile0"},
  };
  EXPECT_EQ(menu.items, expected);
  EXPECT_NE(expected[0].text, kMissingText);
}

TEST(ProfileMenu, CheckedItemFollowsTheActiveProfile) {
  const int lang = GetLanguageIndex();
  struct Case {
    int active;
    int position;
  };
  // Only 0, 1 and 2 name a profile here; -1, 3 and 200 fall back to position 0, so the button and
  // tooltip then show the Default text.
  for (const Case c : {Case{-1, 0}, Case{0, 2}, Case{1, 3}, Case{2, 4}, Case{3, 0}, Case{200, 0}}) {
    const ProfileMenu menu = MakeProfileMenu(c.active, lang);
    EXPECT_EQ(menu.checkedPosition, c.position) << c.active;
    EXPECT_EQ(menu.buttonText, menu.items[static_cast<std::size_t>(c.position)].text) << c.active;
    EXPECT_EQ(menu.tooltip, LoadLangText("PROFILE_TIP", lang) + menu.buttonText) << c.active;
  }
  // Profile 1: the fourth item, 9002.
  EXPECT_EQ(MakeProfileMenu(1, lang).items[3].command, 9002);
}

TEST(ProfileMenu, CommandsSelectProfiles) {
  EXPECT_EQ(ProfileOfMenuCommand(9000), -1);
  EXPECT_EQ(ProfileOfMenuCommand(9001), 0);
  EXPECT_EQ(ProfileOfMenuCommand(9003), 2);
}

TEST(ProfilePath, IsProfileZeroInTheDataFolderWhichItCreates) {
  const std::string path = ProfilePath();
  const std::string data = std::getenv("XDG_DATA_HOME");
  EXPECT_EQ(path, data + "/NB6402/$Profile0");
  EXPECT_TRUE(std::filesystem::is_directory(data + "/NB6402"));
  EXPECT_EQ(ProfileFileTitle(), "$Profile0");
}

}  // namespace
}  // namespace tarvolin
