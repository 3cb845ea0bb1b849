// One hardware profile at a time (import --profile, profile copy) and the whole
// factory reset, on the virtual keyboard.
#include <gtest/gtest.h>

#include <string>

#include "core/keys/key_code.h"
#include "ctl_fixture.h"

namespace tarvolin::test {
namespace {

// Runs the command line program against the virtual keyboard and checks the outcome through a
// document read back or through backup files compared as text. Run is for commands that must
// succeed; direct calls to Ctl that expect exit code 2 cover commands that must be refused. The
// tests first bring the profiles into different states, so that a command reaching the wrong
// profile shows up.
class ProfileOpsCommandTest : public ConfigCommandTest {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  void Run(const std::string& command) {
    const ChildResult r = Ctl(command);
    ASSERT_EQ(r.exit, 0) << command << ": " << r.err;
  }
  static constexpr int kA = KeyRowOf(0x01E);
  static constexpr int kS = KeyRowOf(0x01F);
};

TEST_F(ProfileOpsCommandTest, ImportOneProfileLeavesTheOthersAndBringsItsMacros) {
  Run("macro add Greet --actions H:down:0,H:up:20");
  Run("key set --profile 0 A macro:1");
  Run("key set --profile 0 S disabled");
  Run("export " + Quote(Path("file.json")));
  // The keyboard moves on: another macro takes identifier 1, other keys change.
  Run("key set --profile 0 A default");
  Run("macro delete 1");
  Run("macro add Other --actions J:down:0,J:up:20");
  Run("key set --profile 1 S key:T");
  Run("key set --profile 2 S key:U");
  // Profile 2 now plays Other under identifier 1, the number Greet has in the file, so an import
  // that copied identifiers unchanged would leave A playing the wrong macro.
  Run("key set --profile 2 A macro:1");

  Run("import " + Quote(Path("file.json")) + " --profile 2 --from 0");
  const Document doc = ReadBack();
  EXPECT_EQ(At(doc, 2, kS).type, kAssignDisabled);
  ASSERT_EQ(At(doc, 2, kA).type, kAssignPlayMacro);
  // Greet is looked up by whatever identifier the import gave it, since 1 is already taken by
  // Other.
  const MacroRecord* played = FindMacroById(doc, At(doc, 2, kA).value);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->name, u"Greet");
  EXPECT_EQ(doc.macros.size(), 2u);
  EXPECT_EQ(At(doc, 1, kS).value, 0x014u);  // profile 1 untouched
  EXPECT_EQ(At(doc, 0, kA).type, kAssignDefault);  // profile 0 untouched

  EXPECT_EQ(Ctl("import " + Quote(Path("file.json")) + " --from 1").exit, 2);
}

TEST_F(ProfileOpsCommandTest, ProfileCopyCopiesOneProfile) {
  Run("key set --profile 0 A key:B");
  Run("key set --profile 0 G2 function:3");
  Run("key set --profile 1 S disabled");
  Run("profile copy 0 1");
  const Document doc = ReadBack();
  // Comparing every entry also shows that S, disabled in profile 1 beforehand, was overwritten.
  for (int i = 0; i < kEntriesPerTable; ++i) EXPECT_EQ(At(doc, 1, i), At(doc, 0, i)) << i;
  EXPECT_EQ(Ctl("profile copy 1 1").exit, 2);
  EXPECT_EQ(Ctl("profile").exit, 0);  // printing the active profile still works
}

TEST_F(ProfileOpsCommandTest, ResetAllRestoresTheFactoryStateAfterABackup) {
  Run("backup " + Quote(Path("fresh.json")));
  Run("key set --profile 1 A key:B");
  Run("macro add Greet --actions H:down:0,H:up:20");
  Run("light --profile 2 brightness 1");
  Run("light --profile 0 effect 254");
  Run("light --profile 0 paint Q");
  Run("backup " + Quote(Path("changed.json")));

  ClearTrace();
  // Without --yes the command must stop before it sends anything; the trace is cleared first so
  // that earlier traffic does not count.
  EXPECT_EQ(Ctl("reset --all").exit, 2);
  EXPECT_FALSE(TraceHasOutput());

  const ChildResult r = Ctl("reset --all --yes");
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string lead = "kept the keyboard's previous configuration in ";
  const auto at = r.out.find(lead);
  ASSERT_NE(at, std::string::npos) << r.out;
  // The path runs from the end of the lead to the end of that line.
  const std::string kept = r.out.substr(at + lead.size(), r.out.find('\n', at) - at - lead.size());
  EXPECT_EQ(ReadFile(kept), ReadFile(Path("changed.json")));

  Run("backup " + Quote(Path("after.json")));
  EXPECT_EQ(ReadFile(Path("after.json")), ReadFile(Path("fresh.json")));

  // The backup the reset kept undoes it.
  Run("restore " + Quote(kept));
  Run("backup " + Quote(Path("undone.json")));
  EXPECT_EQ(ReadFile(Path("undone.json")), ReadFile(Path("changed.json")));
}

}  // namespace
}  // namespace tarvolin::test
