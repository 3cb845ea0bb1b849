/*
 * Runs the real tarvolinctl program as a child process and judges it by its exit code and output.
 * Each test makes its own temporary home, passes it to RunCtl with a locale and arguments, and
 * then searches the text or parses it as JSON. Expected key names are read from the language files
 * in the source tree, so a changed translation needs no change here. Runs within one test share a
 * home, so whatever an earlier run stores is there for the next.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/platform/private_profile.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// tarvolinctl with a fresh settings folder and the given locale; stderr joins stdout.
test::ChildResult RunCtl(const test::TempDir& home, const std::string& lang, std::vector<std::string> args) {
  // The program path goes in front, so callers pass only the arguments a user would type.
  args.insert(args.begin(), (test::BinDir() / "tarvolinctl").string());
  test::ChildOptions options;
  // Both variables outrank LANG, so a value inherited from the tester's shell would override the
  // locale asked for.
  options.unset = {"LC_ALL", "LC_MESSAGES"};
  // Points settings and data into the temporary home, which keeps the tester's own settings out of
  // the result and unchanged.
  options.set = {{"LANG", lang},
                 {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                 {"XDG_DATA_HOME", (home.path() / "data").string()}};
  // Lets the tests find error messages in out. It also means that a stray warning would make the
  // JSON parse fail.
  options.mergeStderr = true;
  return test::RunProgram(args, options);
}

// Gives "#Error" when the key or the file is absent, so a test that relies on the text should rule
// that value out first.
std::string LanguageText(const char* file, const char* key) {
  return ReadPrivateProfileString("TEXT", key, "#Error", kProfileBufferShort,
                                  (test::SourceDir() / "data" / file).string());
}

// The result points into doc and is valid only while doc lives. It is null when no key has the
// code, so callers assert on it before use.
const nlohmann::json* FindKey(const nlohmann::json& doc, int code) {
  for (const auto& k : doc.at("keys")) {
    if (k.at("code") == code) return &k;
  }
  return nullptr;
}

TEST(KeysCommand, JsonListsEveryKeyAndGKey) {
  test::TempDir home;
  const test::ChildResult run = RunCtl(home, "C", {"keys", "--json"});
  ASSERT_EQ(run.exit, 0) << run.out;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc.at("keys").size(), 157u);
  // Must stop the test on a wrong count, because indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(doc.at("gKeys").size(), 9u);
  EXPECT_EQ(doc["gKeys"][8]["name"], "G9");
  // G9 is the ninth key, so both numbers are their base plus 8: 0x100 and 0x200.
  EXPECT_EQ(doc["gKeys"][8]["entryIndex"], 0x108);
  EXPECT_EQ(doc["gKeys"][8]["keyMapCode"], 0x208);

  const auto* mute = FindKey(doc, 0x120);
  ASSERT_NE(mute, nullptr);
  EXPECT_EQ((*mute)["row"], 160);
  EXPECT_EQ((*mute)["englishName"], "Mute");
  EXPECT_EQ((*mute)["name"], LanguageText("Lang0409.ini", "MEDIA_MUTE_8"));
  EXPECT_EQ((*mute)["deviceCode"], 0xCD);
  EXPECT_EQ((*mute)["deviceClass"], "consumer");
  EXPECT_EQ((*mute)["consumerUsage"], 0x0E2);
  // The key's own usage stays on page 7 with the device code, while the consumer usage is reported
  // in a field of its own.
  EXPECT_EQ((*mute)["usage"]["page"], 7);
  // The internal marker for a key that is not offered must not leak out as a number.
  EXPECT_TRUE((*mute)["listPosition"].is_null());

  // F13 has an empty language key, so its name falls back to a text that contains its code.
  const auto* f13 = FindKey(doc, 0x064);
  ASSERT_NE(f13, nullptr);
  EXPECT_EQ((*f13)["deviceClass"], "none");
  EXPECT_NE((*f13)["name"].template get<std::string>().find("064"), std::string::npos);  // unknown-key text
}

TEST(KeysCommand, ChineseLocaleOnAFreshConfigGivesChineseNames) {
  test::TempDir home;
  const test::ChildResult run = RunCtl(home, "zh_CN.UTF-8", {"--json", "keys"});
  ASSERT_EQ(run.exit, 0) << run.out;
  const auto doc = nlohmann::json::parse(run.out);
  const auto* mute = FindKey(doc, 0x120);
  ASSERT_NE(mute, nullptr);
  const std::string expected = LanguageText("Lang0804.ini", "MEDIA_MUTE_8");
  // Without these two checks the test could pass on a missing translation, or on one that equals
  // the English text.
  EXPECT_NE(expected, "#Error");
  EXPECT_NE(expected, LanguageText("Lang0409.ini", "MEDIA_MUTE_8"));
  EXPECT_EQ((*mute)["name"], expected);
}

// Mixes the three ways to name a key: an English name in any case, a hex code and a G key. G3
// shows up with entry index 0x102, which is 0x100 + 2.
TEST(KeysCommand, KeyArgumentsNarrowTheList) {
  test::TempDir home;
  const test::ChildResult run = RunCtl(home, "C", {"keys", "right ctrl", "0x01E", "g3"});
  ASSERT_EQ(run.exit, 0) << run.out;
  EXPECT_NE(run.out.find("0x11D"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0x01E"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("G3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0x102"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("0x001"), std::string::npos) << run.out;  // Esc not asked for
}

// Two swapped letters are close enough for a suggestion, while "Flux" is too far from every key
// name to get one. Both exit with 2.
TEST(KeysCommand, UnknownKeyIsAUsageErrorWithASuggestion) {
  test::TempDir home;
  const test::ChildResult run = RunCtl(home, "C", {"keys", "Pgae Up"});
  EXPECT_EQ(run.exit, 2);
  EXPECT_NE(run.out.find("unknown key 'Pgae Up' (did you mean 'Page Up'?)"), std::string::npos) << run.out;
  const test::ChildResult far = RunCtl(home, "C", {"keys", "Flux"});
  EXPECT_EQ(far.exit, 2);
  EXPECT_EQ(far.out.find("did you mean"), std::string::npos) << far.out;
}

// A suggestion comes from the words valid at that point, so "sett" is compared with the
// subcommands of key. The last two cases differ only in where --json stands: after the command it
// is an unknown option, before it the command is said to have no JSON output.
TEST(CommandLine, MistypedWordsAreNamedWithTheClosestCommand) {
  test::TempDir home;
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  const Case cases[] = {
      {{"lite", "show"}, "unknown command 'lite' for 'tarvolinctl'; did you mean 'light'?"},
      {{"key", "sett", "A", "B"}, "unknown command 'sett' for 'tarvolinctl key'; did you mean 'set'?"},
      {{"-x"}, "unknown option '-x' for 'tarvolinctl'"},
      {{"key", "set", "--profil", "1", "A", "default"}, "did you mean '--profile'?"},
      {{"doc", "new", "f.tvl", "--json"}, "unknown option '--json' for 'tarvolinctl doc new'"},
      {{"--json", "doc", "new", "f.tvl"}, "'tarvolinctl doc new' has no JSON output"},
  };
  for (const auto& c : cases) {
    const test::ChildResult run = RunCtl(home, "C", c.args);
    EXPECT_EQ(run.exit, 2) << c.says;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    // The parser's general complaint must not appear beside the specific message.
    EXPECT_EQ(run.out.find("A subcommand is required"), std::string::npos) << run.out;
  }
}

TEST(CommandLine, JsonAfterTheCommandAsBefore) {
  test::TempDir home;
  const test::ChildResult after = RunCtl(home, "C", {"keys", "Esc", "--json"});
  ASSERT_EQ(after.exit, 0) << after.out;
  const test::ChildResult before = RunCtl(home, "C", {"--json", "keys", "Esc"});
  ASSERT_EQ(before.exit, 0) << before.out;
  // Compares parsed documents, so spacing and member order don't matter.
  EXPECT_EQ(nlohmann::json::parse(after.out), nlohmann::json::parse(before.out));
}

// The table names the arrow keys with arrow signs and has "Esc" and "Enter", so these words only
// work as additional names.
TEST(KeysCommand, CommonKeyNamesAreAccepted) {
  test::TempDir home;
  const test::ChildResult run = RunCtl(home, "C", {"keys", "Escape", "return", "Up", "Down", "Left", "Right"});
  ASSERT_EQ(run.exit, 0) << run.out;
  for (const char* code : {"0x001", "0x01C", "0x148", "0x150", "0x14B", "0x14D"}) {
    EXPECT_NE(run.out.find(code), std::string::npos) << code << "\n" << run.out;
  }
}

}  // namespace
}  // namespace tarvolin
