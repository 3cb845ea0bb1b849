// tarvolinctl's configuration commands as the user runs them: the built program
// as a child process against an emulated keyboard kept in a state file, checked
// by reading the keyboard back into a configuration file and by the trace file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_code.h"
#include "ctl_fixture.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "vkbd/state_file.h"

namespace tarvolin::test {
namespace {

// Drives key, macro, import, export, restore and apply commands through Ctl and checks the exit
// status, the printed text and what the keyboard then holds. Each Ctl call is a separate process,
// so an assignment made by one command reaches the next through kbd.state in the test's own
// temporary folder. Status 2 stands for arguments that are wrong in themselves, and status 1 for a
// well-formed request that the files or the keyboard's contents rule out. ReadBack runs the
// program again and decodes its file, while PagesWritten and TraceHasOutput read the trace, which
// ClearTrace must remove first when earlier commands would blur the result.
TEST_F(ConfigCommandTest, RemapAddMacroApplyAndReadBack) {
  ChildResult r = Ctl("key set A key:B");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(PagesWritten(), std::vector<int>{0});  // the active profile only

  // The second key is pressed by its code 0x017 and released by its name I, so both spellings must
  // reach the same key. The times 55 and 40000 are chosen for the read-back below: 55 returns as
  // 50, while 40000, the longest time accepted, returns unchanged.
  r = Ctl("macro add Hello --actions 'H:down:0,H:up:55,0x017:down:10,I:up:40000' --cycles 2");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("added macro 1"), std::string::npos);

  // PagesWritten reads the whole trace file, so the page 0 write of the first command must not be
  // left in it.
  ClearTrace();
  r = Ctl("key set --profile 2 G1 macro:1 --cycles 3");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(PagesWritten(), (std::vector<int>{0, 1, 2}));  // another profile: all pages

  r = Ctl("key set --profile 1 0x11D media:www-search");
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Ctl("apply");
  ASSERT_EQ(r.exit, 0) << r.err;

  // The three assignments sit in different profiles, so one ReadBack shows that later commands and
  // the apply kept the earlier ones.
  const Document doc = ReadBack();
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x01E)).type, kAssignSingleKey);
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x01E)).value, 0x030u);
  // G1 is addressed by 0x100 directly as the index, where the ordinary keys go through KeyRowOf.
  EXPECT_EQ(At(doc, 2, 0x100).type, kAssignPlayMacro);
  EXPECT_EQ(At(doc, 2, 0x100).value, 1u);
  EXPECT_EQ(At(doc, 1, KeyRowOf(0x11D)).type, kAssignMediaKey);
  EXPECT_EQ(At(doc, 1, KeyRowOf(0x11D)).value, 14u);
  ASSERT_EQ(doc.macros.size(), 1u);
  const MacroRecord& m = doc.macros[0];
  EXPECT_EQ(m.name, u"Hello");
  EXPECT_EQ(m.cycles, 3);  // set by the key assignment
  // The expected list holds what the keyboard stores, not what was typed: 0, 50, 10 and 40000.
  const std::vector<MacroAction> actions = {
      {0, 0x023, kMacroPress}, {50, 0x023, kMacroRelease}, {10, 0x017, kMacroPress}, {40000, 0x017, kMacroRelease}};
  EXPECT_EQ(m.actions, actions);

  r = Ctl("key show --profile 2 G1");
  ASSERT_EQ(r.exit, 0) << r.err;
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // that the output begins with G1.
  EXPECT_EQ(r.out.rfind("G1", 0), 0u);
  EXPECT_NE(r.out.find("Hello"), std::string::npos);
}

TEST_F(ConfigCommandTest, BadArgumentsAreUsageErrorsAndSendNothing) {
  // Several cases sit just outside a limit that other tests touch from inside: profile 3 where 2
  // is the last, and a time of 40001 where 40000 is accepted. Others are well formed but do not
  // fit together, such as --cycles with a target that is not a macro, or lack something required,
  // such as a macro without actions.
  const char* cases[] = {
      "key set A bogus",
      "key set A key:NoSuchKey",
      "key set NoSuchKey default",
      "key set A mouse:side",
      "key set A media:18",
      "key set A function:12",
      "key set A macro:0",
      "key set A key:B --cycles 3",
      "key set --profile 3 A default",
      "key show --profile -1",
      "macro add X --actions 'A:down:40001'",
      "macro add X --actions 'A:sideways:10'",
      "macro add X --actions 'A:down'",
      "macro add X --cycles 0",
      "macro add '' --actions 'A:down:0,A:up:0'",
      "macro add X",
      "macro add X --actions ''",
      "macro show 101",
      "macro delete 0",
      "import",
  };
  for (const char* args : cases) {
    SCOPED_TRACE(args);
    // Without this, output frames left by an earlier command could fail the check for the current
    // one.
    ClearTrace();
    const ChildResult r = Ctl(args);
    EXPECT_EQ(r.exit, 2) << r.err;
    // Not one frame may go out, not even to read the keyboard, so the arguments have to be judged
    // before any exchange with it.
    EXPECT_FALSE(TraceHasOutput());
  }
}

TEST_F(ConfigCommandTest, TargetsAndKeysTheKeyMapCannotHoldAreRefused) {
  struct Case {
    const char* args;
    const char* says;
  };
  // The names here are known keys, unlike NoSuchKey above, so the message has to say why the key
  // map cannot take them. Mute is the special case: it is reachable as a media target, and the
  // message points there. The three codes at the end fail on the other side, as keys to be
  // assigned.
  const Case cases[] = {
      {"key set B key:Copy", "has no entry that sends it"},
      {"key set B key:F13", "has no entry that sends it"},
      {"key set B key:'Sys Req'", "has no entry that sends it"},
      {"key set B key:'Double Click'", "has no entry that sends it"},
      {"key set B key:'Pan Left'", "has no entry that sends it"},
      {"key set B key:Calendar", "has no entry that sends it"},
      {"key set B key:Power", "has no entry that sends it"},
      {"key set B key:Mute", "use media:NAME"},
      {"key set 0x055 key:A", "no key of this keyboard"},
      {"key set 0x17F key:A", "no key of this keyboard"},
      {"key set 0x07F key:A", "no key of this keyboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ClearTrace();
    const ChildResult r = Ctl(c.args);
    EXPECT_EQ(r.exit, 2) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // This is a narrower check than TraceHasOutput: it looks for the start of key-page writes, so
    // frames with other commands would not fail it.
    EXPECT_TRUE(PagesWritten().empty());
  }
  const Document doc = ReadBack();
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x030)).type, kAssignDefault);  // B untouched
}

TEST_F(ConfigCommandTest, JsonAfterTheCommandWhereverOffered) {
  ASSERT_EQ(Ctl("macro add Hi --actions 'H:down:0,H:up:10'").exit, 0);
  ChildResult r = Ctl("key show A --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  // With one key named, its entry is the first in the keys array, and its code is given as a
  // number rather than a name. Text that is not valid JSON makes parse throw, which also fails the
  // test.
  EXPECT_EQ(nlohmann::json::parse(r.out)["keys"][0]["key"], 0x01E);
  r = Ctl("macro list --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)[0]["name"], "Hi");
  r = Ctl("macro show 1 --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto macro = nlohmann::json::parse(r.out);
  EXPECT_EQ(macro["actions"][0]["state"], "down");
  EXPECT_EQ(macro["actions"][1]["state"], "up");
  // Here --json stands before the command, and the command has no JSON form. The option must be
  // refused with a usage error rather than silently ignored.
  r = Ctl("--json key set A default");
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("has no JSON output"), std::string::npos) << r.err;
}

TEST_F(ConfigCommandTest, MacroAddWarnsOfKeysLeftDown) {
  // A is pressed and never released, while B is released again. The macro is still added with
  // status 0, so the finding is a warning on the error output, and it must name A alone.
  ChildResult r = Ctl("macro add Stuck --actions 'A:down:0,B:down:10,B:up:10'");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.err.find("warning: macro 1 presses A and never releases it"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("presses B"), std::string::npos) << r.err;

  // A goes down twice and comes up after each press, so repeated use of one key must not be
  // mistaken for a key left down.
  r = Ctl("macro add Fine --actions 'A:down:0,A:up:10,A:down:10,A:up:10'");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << r.err;
}

TEST_F(ConfigCommandTest, MacroDeleteRefusesWhileAKeyPlaysItUnlessForced) {
  ASSERT_EQ(Ctl("macro add One --actions 'A:down:0,A:up:10'").exit, 0);
  ASSERT_EQ(Ctl("macro add Two --actions 'B:down:0,B:up:10'").exit, 0);
  // The key that plays macro 2 is in profile 1, so the search for users of a macro has to look
  // beyond profile 0.
  ASSERT_EQ(Ctl("key set --profile 1 C macro:2").exit, 0);

  ChildResult r = Ctl("macro delete 2");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("--force"), std::string::npos);
  // The refusal must come before anything is removed, so both macros are still there.
  EXPECT_EQ(ReadBack().macros.size(), 2u);

  r = Ctl("macro delete 1");  // not used: deleted; macro 2 moves to the first position
  ASSERT_EQ(r.exit, 0) << r.err;
  Document doc = ReadBack();
  ASSERT_EQ(doc.macros.size(), 1u);
  EXPECT_EQ(doc.macros[0].name, u"Two");
  // The key of profile 1 still plays Two, now the keyboard's macro 1.
  EXPECT_EQ(At(doc, 1, KeyRowOf(0x02E)).type, kAssignPlayMacro);
  EXPECT_EQ(At(doc, 1, KeyRowOf(0x02E)).value, 1u);

  // Two is now macro 1 and C still plays it. Forcing the deletion also returns C to its default,
  // so no key is left pointing at a macro that is gone.
  r = Ctl("macro delete 1 --force");
  ASSERT_EQ(r.exit, 0) << r.err;
  doc = ReadBack();
  EXPECT_TRUE(doc.macros.empty());
  EXPECT_EQ(At(doc, 1, KeyRowOf(0x02E)).type, kAssignDefault);
}

TEST_F(ConfigCommandTest, ExportThenImportRestoresTheConfiguration) {
  ASSERT_EQ(Ctl("key set --profile 1 A disabled").exit, 0);
  const std::string saved = (dir / "saved.tvl").string();
  ASSERT_EQ(Ctl("export " + Quote(saved)).exit, 0);
  ASSERT_EQ(Ctl("key set --profile 1 A default").exit, 0);
  // Confirms that the keyboard has really lost the setting; otherwise the check after the import
  // would pass even if the import did nothing.
  EXPECT_EQ(At(ReadBack(), 1, KeyRowOf(0x01E)).type, kAssignDefault);

  ClearTrace();
  ChildResult r = Ctl("import " + Quote(saved));
  ASSERT_EQ(r.exit, 0) << r.err;
  // The import writes all three pages, although only one key in profile 1 differs.
  EXPECT_EQ(PagesWritten(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(At(ReadBack(), 1, KeyRowOf(0x01E)).type, kAssignDisabled);

  // A damaged file is refused before the keyboard is touched.
  std::string bytes = ReadFile(saved);
  // Byte 31 holds the checksum, so adding one makes it disagree with contents that are otherwise
  // intact.
  bytes[31] = static_cast<char>(bytes[31] + 1);
  WriteFile(dir / "bad.tvl", bytes);
  ClearTrace();
  r = Ctl("import " + Quote((dir / "bad.tvl").string()));
  // The path is a valid argument and the fault lies in the file, hence status 1 rather than 2.
  EXPECT_EQ(r.exit, 1);
  EXPECT_FALSE(TraceHasOutput());
}

// Import is the repair for a keyboard whose macro area no longer decodes: it needs
// none of the keyboard's contents, only the file.
TEST_F(ConfigCommandTest, ImportRepairsAKeyboardWhoseMacroAreaDoesNotDecode) {
  ASSERT_EQ(Ctl("key set --profile 2 A disabled").exit, 0);
  const std::string saved = (dir / "saved.tvl").string();
  ASSERT_EQ(Ctl("export " + Quote(saved)).exit, 0);

  // This must be the same path that Ctl passes after "emulate:", so that the next command starts
  // from the damaged memory.
  const std::string state = (dir / "kbd.state").string();
  std::string error;
  auto memory = vkbd::LoadStateFile(state, &error);
  ASSERT_TRUE(memory) << error;
  // The magic of a macro area, then counts and offsets that point nowhere.
  std::fill(memory->macroArea.begin(), memory->macroArea.end(), std::uint8_t{0x5A});
  // The two magic bytes go in after the fill, which would otherwise overwrite them. With them in
  // place the area still looks like a macro area, and decoding fails on its contents.
  memory->macroArea[0] = 0xAA;
  memory->macroArea[1] = 0x55;
  ASSERT_TRUE(vkbd::SaveStateFile(state, *memory, &error)) << error;
  // Proves that the damage is effective: a command that has to read the keyboard fails on it.
  EXPECT_NE(Ctl("read-back " + Quote((dir / "unreadable.tvl").string())).exit, 0);

  ChildResult r = Ctl("import " + Quote(saved));
  ASSERT_EQ(r.exit, 0) << r.err;
  // ReadBack itself expects status 0, so this also shows that the macro area can be decoded again.
  EXPECT_EQ(At(ReadBack(), 2, KeyRowOf(0x01E)).type, kAssignDisabled);
  // The old contents could not be read and therefore not saved, and the user has to be told so.
  EXPECT_NE(r.err.find("importing without a backup"), std::string::npos) << r.err;
}

TEST_F(ConfigCommandTest, ExportAndReadBackReplaceAFileOnlyWhenForced) {
  const std::string file = (dir / "notes.txt").string();
  for (const char* command : {"export", "read-back"}) {
    SCOPED_TRACE(command);
    // Written anew in each round, because the forced run of the round before has replaced the text
    // with a configuration.
    WriteFile(file, "precious");
    ChildResult r = Ctl(std::string(command) + " " + Quote(file));
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("exists; use --force"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(file), "precious");
    r = Ctl(std::string(command) + " --force " + Quote(file));
    ASSERT_EQ(r.exit, 0) << r.err;
    Document doc;
    // A return of 1 means the file was read as a configuration, so the forced command replaced the
    // old text completely.
    EXPECT_EQ(ReadDocumentFile(file, doc), 1);
  }
}

// The path the command names after "kept the keyboard's previous configuration in ".
std::string BackupNamed(const std::string& out) {
  const std::string lead = "kept the keyboard's previous configuration in ";
  const auto at = out.find(lead);
  // The empty string tells the caller that no backup was announced; the tests check for it before
  // using the path.
  if (at == std::string::npos) return {};
  const auto start = at + lead.size();
  // The path runs to the end of its line. If no newline follows, the count becomes huge and substr
  // stops at the end of the text.
  return out.substr(start, out.find('\n', start) - start);
}

TEST_F(ConfigCommandTest, ImportAndApplyKeepABackupThatRestoreUndoes) {
  ASSERT_EQ(Ctl("key set A key:B").exit, 0);
  const std::string empty = (dir / "empty.tvl").string();
  ASSERT_EQ(NewDocument(empty), 1);

  ChildResult r = Ctl("import " + Quote(empty));
  ASSERT_EQ(r.exit, 0) << r.err;
  // The import must save the keyboard as it was before writing, so this file holds A playing B
  // although the keyboard no longer does.
  const std::string backup = BackupNamed(r.out);
  ASSERT_FALSE(backup.empty()) << r.out;
  EXPECT_EQ(At(ReadBack(), 0, KeyRowOf(0x01E)).type, kAssignDefault);  // the import replaced A -> B

  EXPECT_NE(backup.find(".json"), std::string::npos) << backup;  // the whole keyboard
  r = Ctl("restore " + Quote(backup));  // undo
  ASSERT_EQ(r.exit, 0) << r.err;
  const Document doc = ReadBack();
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x01E)).type, kAssignSingleKey);
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x01E)).value, 0x030u);

  r = Ctl("apply");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_FALSE(BackupNamed(r.out).empty()) << r.out;

  // Older generations go: only the newest few stay beside the profile file.
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Ctl("import " + Quote(empty)).exit, 0);
  // The first import, the apply and these five imports make at least seven backups. Five may
  // remain, and the very first one, restored from above, must be among those removed.
  int kept = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(backup).parent_path())) {
    // The folder also holds other files, such as the profile file, so backups are picked out by
    // their name.
    if (entry.path().filename().string().find(".backup-") != std::string::npos) ++kept;
  }
  EXPECT_EQ(kept, 5);
  EXPECT_FALSE(std::filesystem::exists(backup));
}

TEST_F(ConfigCommandTest, AProfileFolderThatCannotBeWrittenIsNamed) {
  // The profile folder is taken by a plain file: the keyboard itself reads fine.
  const TempDir home;
  WriteFile(home / "NB6402", "not a folder");
  // The command line is built by hand because Ctl has no way to pass ChildOptions, and this run
  // needs its own environment.
  std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string(), "--device",
                                   "emulate:" + (dir / "kbd.state").string(), "key", "set", "A", "key:B"};
  ChildOptions options;
  // XDG_DATA_HOME moves the user's data folder to the temporary one, where the plain file NB6402
  // blocks the profile folder of that name.
  options.set = {{"XDG_DATA_HOME", home.path().string()}};
  const ChildResult r = RunProgram(argv, options);
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("the profile folder " + (home / "NB6402").string() + " cannot be written"), std::string::npos)
      << r.err;
  // The keyboard was read without trouble, so the message must not put the blame there.
  EXPECT_EQ(r.err.find("could not read"), std::string::npos) << r.err;
}

TEST_F(ConfigCommandTest, ImportRefusesWhatIsNotARegularFile) {
  const std::string fifo = (dir / "pipe.tvl").string();
  // Opening a FIFO for reading normally waits for a writer, and none exists here. The command has
  // to look at the file's type before it opens it, or the child process would hang.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ClearTrace();
  ChildResult r = Ctl("import " + Quote(fifo));
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("not a regular file"), std::string::npos) << r.err;
  r = Ctl("import " + Quote((dir / "missing.tvl").string()));
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no such file"), std::string::npos) << r.err;
  // The trace was cleared once before both imports, so this covers the FIFO and the missing file
  // together.
  EXPECT_FALSE(TraceHasOutput());
}

// One mistake made in different commands gets the same exit status and names its
// cause in words.
TEST_F(ConfigCommandTest, SameMistakeSameExitStatusInEveryCommand) {
  const std::string missing = Quote((dir / "missing.tvl").string());
  const std::string existing = Quote((dir / "existing.tvl").string());
  WriteFile(dir / "existing.tvl", "keep me");
  struct Case {
    std::string args;
    int exit;
    const char* says;
  };
  // The first eight cases name a key or profile that can never exist and end with 2. The rest are
  // well formed: macro 9 is a possible number that this keyboard does not hold, and the paths are
  // missing or already taken, so they end with 1. Compare macro 101, which is refused elsewhere
  // with 2 because it is out of range.
  const Case cases[] = {
      {"key show NoSuchKey", 2, "NoSuchKey"},
      {"key set NoSuchKey default", 2, "NoSuchKey"},
      {"keys NoSuchKey", 2, "NoSuchKey"},
      {"light paint NoSuchKey", 2, "NoSuchKey"},
      {"key show --profile 3", 2, "--profile"},
      {"key set --profile 3 A default", 2, "--profile"},
      {"light show --profile 3", 2, "--profile"},
      {"light --profile 3 brightness 1", 2, "--profile"},
      {"key set A macro:9", 1, "has no macro 9"},
      {"macro show 9", 1, "has no macro 9"},
      {"macro delete 9", 1, "has no macro 9"},
      {"import " + missing, 1, "no such file"},
      {"doc check " + missing, 1, "no such file"},
      {"doc show " + missing, 1, "no such file"},
      {"export " + existing, 1, "exists; use --force"},
      {"read-back " + existing, 1, "exists; use --force"},
      {"doc new " + existing, 1, "exists; use --force"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const ChildResult r = Ctl(c.args);
    EXPECT_EQ(r.exit, c.exit) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("DEV_"), std::string::npos) << r.err;
  }
  // Checked after the loop, so it covers all three commands that were pointed at the existing
  // file.
  EXPECT_EQ(ReadFile(dir / "existing.tvl"), "keep me");
}

// The main window captions a disabled key like any changed one; the text output
// says what it does.
TEST_F(ConfigCommandTest, KeyShowMarksDisabledKeys) {
  ASSERT_EQ(Ctl("key set --profile 1 A disabled").exit, 0);
  ASSERT_EQ(Ctl("key set --profile 1 B key:C").exit, 0);
  struct Case {
    const char* key;
    bool disabled;
  };
  // A is disabled, B is changed to another key and D is untouched, so the mark must tell a
  // disabled key from both a changed and an unchanged one.
  for (const Case c : {Case{"A", true}, Case{"B", false}, Case{"D", false}}) {
    SCOPED_TRACE(c.key);
    const ChildResult r = Ctl(std::string("key show --profile 1 ") + c.key);
    ASSERT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out.find(c.key), 0u) << r.out;
    EXPECT_EQ(r.out.find("(disabled)") != std::string::npos, c.disabled) << r.out;
  }
  const ChildResult all = Ctl("key show --profile 1");
  ASSERT_EQ(all.exit, 0);
  // The full listing of the profile has one marked line, which is the one for A.
  EXPECT_EQ(CountLines(all.out, "(disabled)"), 1) << all.out;
  // JSON carries the type; its caption stays the window's.
  const ChildResult json = Ctl("key show --profile 1 A --json");
  ASSERT_EQ(json.exit, 0);
  EXPECT_EQ(json.out.find("(disabled)"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace tarvolin::test
