/*
 * Runs tarvolinctl as a child process and checks its app-profile commands by exit code, by both
 * output streams and by the ini file they leave. Commands share only what is stored, so each one
 * sees the edits made before it. In these cases exit 2 means a malformed command and exit 1 a
 * well-formed one that could not be carried out. The first test expects to start with no stored
 * rules.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/app/app_profile_rules.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ChildResult;

// Words splits the line as a shell would, so 'Minecraft 1.20.1' in single quotes stays one
// argument. The program is named by its full path in the build, so an installed copy is not run by
// mistake.
ChildResult Ctl(const std::string& args) {
  auto argv = test::Words(args);
  argv.insert(argv.begin(), (test::BinDir() / "tarvolinctl").string());
  return test::RunProgram(argv);
}

// XDG_CONFIG_HOME must be set, since a path cannot be built from a null pointer.
std::filesystem::path StoreFile() {
  return std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "tarvolin" / "Tarvolin_Morlent.ini";
}

TEST(AppProfileCli, EditListAndJson) {
  const ChildResult empty = Ctl("app-profile list");
  EXPECT_EQ(empty.exit, 0);
  EXPECT_EQ(empty.out,
            "following the focused application: off\n"
            "default profile: none (other applications leave the profile alone)\n"
            "tray notice on each switch: off\nno rules\n");
  // The order matters: the hint that following is off ends once "on" has run, and FIREFOX has to
  // find the firefox rule already stored. The answer repeats the name as typed, but the list below
  // still shows the first spelling, in first place.
  const std::pair<const char*, const char*> steps[] = {
      {"app-profile add firefox 2", "firefox -> profile 2 (following is off: 'tarvolinctl app-profile on')\n"},
      {"app-profile add 'Minecraft 1.20.1' 0", "Minecraft 1.20.1 -> profile 0 (following is off: 'tarvolinctl app-profile on')\n"},
      {"app-profile add steam 1", "steam -> profile 1 (following is off: 'tarvolinctl app-profile on')\n"},
      {"app-profile on", "following the focused application: on\n"},
      {"app-profile add FIREFOX 1", "FIREFOX -> profile 1\n"},  // changed in place
      {"app-profile remove Steam", "removed the rule for Steam\n"},
      {"app-profile default 0", "default profile: 0\n"},
      {"app-profile notice on", "tray notice on each switch: on\n"},
  };
  for (const auto& [args, out] : steps) {
    const ChildResult r = Ctl(args);
    EXPECT_EQ(r.exit, 0) << args << ": " << r.err;
    EXPECT_EQ(r.out, out) << args;
  }
  EXPECT_EQ(Ctl("app-profile list").out,
            "following the focused application: on\ndefault profile: 0\ntray notice on each switch: on\n"
            "1. firefox -> profile 1\n2. Minecraft 1.20.1 -> profile 0\n");
  // Compared as parsed values, so key order and spacing in the output are free to change.
  const auto json = nlohmann::json::parse(Ctl("app-profile list --json").out);
  EXPECT_EQ(json, nlohmann::json::parse(R"({"enabled": true, "trayNotice": true, "defaultProfile": 0,
      "rules": [{"app": "firefox", "profile": 1}, {"app": "Minecraft 1.20.1", "profile": 0}]})"));
  ASSERT_EQ(Ctl("app-profile default none").exit, 0);
  ASSERT_EQ(Ctl("app-profile off").exit, 0);
  EXPECT_TRUE(nlohmann::json::parse(Ctl("app-profile list --json").out)["defaultProfile"].is_null());
}

TEST(AppProfileCli, BadArgumentsChangeNothing) {
  ASSERT_EQ(Ctl("app-profile add firefox 2").exit, 0);
  // Taken after a valid edit, so the file holds a rule that a bad command could damage.
  const std::string before = test::ReadFile(StoreFile());
  const struct {
    const char* args;
    int exit;
    const char* says;
  } cases[] = {
      {"app-profile add firefox 3", 2, "PROFILE"},
      {"app-profile add '' 1", 2, "cannot be empty"},
      {"app-profile add ' firefox' 1", 2, "blanks"},
      {"app-profile default 3", 2, "0, 1, 2 or none"},
      {"app-profile default -1", 2, ""},
      {"app-profile remove code", 1, "no rule for code"},
      {"app-profile list --json extra", 2, ""},
      {"app-profile on --json", 2, "unknown option '--json'"},
      {"app-profile notice yes", 2, "STATE"},
  };
  for (const auto& c : cases) {
    const ChildResult r = Ctl(c.args);
    EXPECT_EQ(r.exit, c.exit) << c.args << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
  }
  // One comparison after the loop is enough, as a change by any of the cases would still show.
  EXPECT_EQ(test::ReadFile(StoreFile()), before);
}

TEST(AppProfileCli, UnreadableStoredRulesAreKept) {
  std::filesystem::create_directories(StoreFile().parent_path());
  // Profile 7 is outside 0 to 2, so reading stops at the second rule.
  const std::string hand = "[APP_PROFILES]\nRules=\"2:firefox\t7:steam\"\nEnabled=dword:00000001\n";
  test::WriteFile(StoreFile(), hand);
  // The readable rule still goes to stdout while the complaint goes to stderr, with exit 1 to tell
  // scripts that the list is incomplete.
  const ChildResult list = Ctl("app-profile list");
  EXPECT_EQ(list.exit, 1);
  EXPECT_NE(list.out.find("1. firefox -> profile 2"), std::string::npos) << list.out;
  EXPECT_NE(list.err.find("rule 2 (\"7:steam\")"), std::string::npos) << list.err;
  // Saving would write back only the rules that could be read and so lose the steam entry. Hence
  // even "off", which touches no rule, is refused.
  for (const char* args : {"app-profile add code 1", "app-profile remove firefox", "app-profile off",
                           "app-profile default 1"}) {
    const ChildResult r = Ctl(args);
    EXPECT_EQ(r.exit, 1) << args;
    EXPECT_NE(r.err.find("nothing was changed"), std::string::npos) << args << ": " << r.err;
  }
  EXPECT_EQ(test::ReadFile(StoreFile()), hand);
}

TEST(AppProfileCli, CurrentWithoutADisplaySaysSo) {
  test::ChildOptions options;
  // Both are removed so that the result is the same when the tests run inside a desktop session.
  options.unset = {"DISPLAY", "WAYLAND_DISPLAY"};
  const ChildResult r = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "app-profile", "current"}, options);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.err, "tarvolinctl: cannot see the focused window: no graphical session: neither WAYLAND_DISPLAY "
                   "nor DISPLAY is set\n");
}

}  // namespace
}  // namespace tarvolin
