/*
 * Checks the rules that tie application ids to profiles 0 to 2: matching, the one-line text form,
 * edits to the list, and the settings stored in the ini file. The text holds "profile:id" entries
 * parted by tabs and is what the store keeps as its Rules value, so the limits tested on the text
 * return in the store tests. Parsing keeps the rules before the first bad entry and reports that
 * entry. Matching, editing and the check for duplicates ignore ASCII case.
 */
#include "core/app/app_profile_rules.h"

#include <gtest/gtest.h>

#include "core/app/app_settings.h"
#include "core/app/app_state.h"
#include "settings_folder_fixture.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Expected values are indexes from 0. For {"Xmessage", "steam"} rule 0 fits neither id and rule 1
// fits the second, so the answer is 1 although the first id has a rule of its own at 2. The list
// names steam twice to show that the earlier rule wins.
TEST(AppProfileMatch, FirstRuleMatchingAnyIdIgnoringCase) {
  const std::vector<AppProfileRule> rules = {{"Firefox", 2}, {"steam", 1}, {"xmessage", 0}, {"STEAM", 0}};
  const struct {
    std::vector<std::string> ids;
    std::optional<std::size_t> rule;
  } cases[] = {
      {{"firefox"}, 0},
      {{"Navigator", "firefox", "firefox-esr"}, 0},  // WM_CLASS instance, class, executable
      {{"Xmessage", "steam"}, 1},                     // rule order decides, not id order
      {{"B", "Xmessage", "xmessage"}, 2},
      {{"STEAM"}, 1},
      {{"firefo"}, std::nullopt},
      {{"firefox "}, std::nullopt},
      {{}, std::nullopt},
      {{"ﬁrefox"}, std::nullopt},  // only ASCII letters fold
  };
  for (const auto& c : cases) {
    // An empty id list has no front(), so the message must test for it first.
    EXPECT_EQ(MatchAppProfileRule(rules, c.ids), c.rule) << (c.ids.empty() ? "(none)" : c.ids.front());
  }
  EXPECT_EQ(MatchAppProfileRule({}, {"firefox"}), std::nullopt);
}

TEST(AppProfileRulesText, RoundTripAndFileForm) {
  const std::vector<AppProfileRule> rules = {{"org.mozilla.firefox", 2}, {"Minecraft 1.20.1", 0}, {"微信", 1}};
  const std::string text = FormatAppProfileRules(rules);
  // A tab is the separator, so blanks inside an id need no quoting.
  EXPECT_EQ(text, "2:org.mozilla.firefox\t0:Minecraft 1.20.1\t1:微信");
  const auto parsed = ParseAppProfileRules(text);
  EXPECT_FALSE(parsed.error);
  EXPECT_EQ(parsed.rules, rules);
  EXPECT_TRUE(ParseAppProfileRules("").rules.empty());
}

// Messages count rules from 1 and kept counts the good ones before the fault, so "rule 2" goes
// with 1 kept.
TEST(AppProfileRulesText, BadEntriesStopTheParseAndSayWhich) {
  const struct {
    const char* text;
    std::size_t kept;
    const char* says;
  } cases[] = {
      {"3:firefox", 0, "rule 1 (\"3:firefox\")"},
      {"2:firefox\t1steam", 1, "rule 2"},
      {"2:firefox\t\t1:steam", 1, "rule 2"},  // an empty entry
      {"2:", 0, "cannot be empty"},
      {"2: firefox", 0, "blanks"},
      {"2:a\x01", 0, "control"},
      {"2:firefox\t1:FIREFOX", 1, "same id"},
      {"-1:firefox", 0, "rule 1"},
      {"2:\xff\xfe", 0, "UTF-8"},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseAppProfileRules(c.text);
    ASSERT_TRUE(parsed.error) << c.text;
    EXPECT_NE(parsed.error->find(c.says), std::string::npos) << *parsed.error;
    EXPECT_EQ(parsed.rules.size(), c.kept) << c.text;
  }
  std::string many;
  // Runs one past the limit on purpose: the last entry is the one refused, leaving exactly
  // kMaxAppProfileRules. The first entry gets no tab, as an empty entry would stop the parse at
  // once.
  for (std::size_t i = 0; i <= kMaxAppProfileRules; ++i) many += (i ? "\t0:app" : "0:app") + std::to_string(i);
  const auto parsed = ParseAppProfileRules(many);
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(parsed.rules.size(), kMaxAppProfileRules);
  // AppIdProblem returns a problem or nothing, so false means the id is accepted; the maximum
  // length itself is still allowed.
  EXPECT_FALSE(AppIdProblem(std::string(kMaxAppIdLength, 'a')));
  EXPECT_TRUE(AppIdProblem(std::string(kMaxAppIdLength + 1, 'a')));
}

TEST(AppProfileRulesEdit, SetChangesInPlaceAndRemoveIgnoresCase) {
  std::vector<AppProfileRule> rules;
  ASSERT_TRUE(SetAppProfileRule(rules, "firefox", 2));
  ASSERT_TRUE(SetAppProfileRule(rules, "steam", 1));
  ASSERT_TRUE(SetAppProfileRule(rules, "FireFox", 0));
  // The third call found firefox whatever its case: the profile went from 2 to 0, while place and
  // spelling stayed.
  EXPECT_EQ(rules, (std::vector<AppProfileRule>{{"firefox", 0}, {"steam", 1}}));
  EXPECT_FALSE(RemoveAppProfileRule(rules, "code"));
  EXPECT_TRUE(RemoveAppProfileRule(rules, "STEAM"));
  EXPECT_EQ(rules, (std::vector<AppProfileRule>{{"firefox", 0}}));
  rules.clear();
  for (std::size_t i = 0; i < kMaxAppProfileRules; ++i) ASSERT_TRUE(SetAppProfileRule(rules, "a" + std::to_string(i), 0));
  // A full list refuses a new id, whereas a7 is already in it and adds no entry.
  EXPECT_FALSE(SetAppProfileRule(rules, "one-too-many", 0));
  EXPECT_TRUE(SetAppProfileRule(rules, "a7", 2));  // a change still fits
}

class AppProfileStoreTest : public test::SettingsFolderTest {};

TEST_F(AppProfileStoreTest, DefaultsAreOffAndNone) {
  std::optional<std::string> error;
  // Having nothing stored is not an error: the read gives the defaults and leaves error unset.
  EXPECT_EQ(ReadAppProfileSettings(&error), AppProfileSettings{});
  EXPECT_FALSE(error);
  EXPECT_FALSE(AppProfileSettings{}.enabled);
  EXPECT_FALSE(AppProfileSettings{}.trayNotice);
  EXPECT_EQ(AppProfileSettings{}.defaultProfile, kNoDefaultProfile);
}

TEST_F(AppProfileStoreTest, RoundTripKeepsOtherSectionsAndFileForm) {
  // A value in another section, written first, shows that saving the rules leaves the rest of the
  // file alone.
  ASSERT_TRUE(WriteProfileInt(kProfilesSection, "Flip", 1));
  const AppProfileSettings settings{true, true, 1, {{"firefox", 2}, {"Xmessage", 0}}};
  ASSERT_TRUE(WriteAppProfileSettings(settings));
  EXPECT_EQ(ReadFile(StoreFile()),
            "[PROFILES]\nFlip=dword:00000001\n[APP_PROFILES]\nRules=\"2:firefox\t0:Xmessage\"\n"
            "DefaultProfile=dword:00000001\nTrayNotice=dword:00000001\nEnabled=dword:00000001\n");
  EXPECT_EQ(ReadAppProfileSettings(), settings);
  // Saving the empty state must replace the old rules and default, or they would come back on the
  // next read.
  AppProfileSettings none = settings;
  none.defaultProfile = kNoDefaultProfile;
  none.enabled = false;
  none.rules.clear();
  ASSERT_TRUE(WriteAppProfileSettings(none));
  EXPECT_EQ(ReadAppProfileSettings(), none);
  EXPECT_EQ(GetProfileInt(kProfilesSection, "Flip", 0), 1);
}

TEST_F(AppProfileStoreTest, OutOfRangeSettingsAreRefusedAndChangeNothing) {
  const AppProfileSettings good{true, false, 0, {{"firefox", 2}}};
  ASSERT_TRUE(WriteAppProfileSettings(good));
  const std::string before = ReadFile(StoreFile());
  // Each entry breaks one rule. The tab matters most: "1:fire\tfox" would read back as two
  // entries, the second without a profile.
  const AppProfileSettings bad[] = {
      {true, false, 3, {}},
      {true, false, 0, {{"firefox", 3}}},
      {true, false, 0, {{"fire\tfox", 1}}},
      {true, false, 0, {{"", 1}}},
  };
  for (const auto& b : bad) EXPECT_FALSE(WriteAppProfileSettings(b));
  // Settings are checked before the write, so a refusal leaves the file as it was, byte for byte.
  EXPECT_EQ(ReadFile(StoreFile()), before);
}

TEST_F(AppProfileStoreTest, HandEditedValues) {
  std::filesystem::create_directories(config_ / "tarvolin");
  WriteFile(StoreFile(),
            "[APP_PROFILES]\nEnabled=\"1\"\nTrayNotice=dword:00000002\nDefaultProfile=dword:00000007\n"
            "Rules=\"1:steam\t9:firefox\t0:code\"\n");
  std::optional<std::string> error;
  // Each value is judged alone: a quoted "1" counts as on, and default profile 7 falls back to
  // none. In the rules 9:firefox stops the parse, so the valid 0:code after it is dropped too.
  const auto settings = ReadAppProfileSettings(&error);
  EXPECT_TRUE(settings.enabled);
  EXPECT_FALSE(settings.trayNotice);  // only 1 is on
  EXPECT_EQ(settings.defaultProfile, kNoDefaultProfile);
  EXPECT_EQ(settings.rules, (std::vector<AppProfileRule>{{"steam", 1}}));
  ASSERT_TRUE(error);
  EXPECT_NE(error->find("rule 2"), std::string::npos) << *error;
}

}  // namespace
}  // namespace tarvolin
