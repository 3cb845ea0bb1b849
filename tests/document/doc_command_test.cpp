// tarvolinctl doc new / check / show, run as the user runs them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/platform/private_profile.h"
#include "document_fixtures.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// tarvolinctl in English with private settings; stderr joins stdout unless
// `quietErrors` leaves it out (for output that must parse as JSON).
test::ChildResult RunCtl(const test::TempDir& home, std::vector<std::string> args, bool quietErrors = false) {
  // The program's path goes in front of the caller's words, so tests pass only the subcommand and
  // its arguments.
  args.insert(args.begin(), (test::BinDir() / "tarvolinctl").string());
  test::ChildOptions options;
  // LC_ALL and LC_MESSAGES take precedence over LANG, so they must be gone for LANG=C to decide
  // the language, whatever the tester's own environment says.
  options.unset = {"LC_ALL", "LC_MESSAGES"};
  // Settings and data both land below the test's own temporary folder, so a run neither reads nor
  // changes those of the person running the tests.
  options.set = {{"LANG", "C"},
                 {"XDG_CONFIG_HOME", (home.path() / "config").string()},
                 {"XDG_DATA_HOME", (home.path() / "data").string()}};
  options.mergeStderr = !quietErrors;
  return test::RunProgram(args, options);
}

// Takes the wording from the language file in the source tree, so a reworded message does not
// break the tests that build their expected output from it. "#Error" is the fallback for a key
// that is not there.
std::string EnglishText(const char* key) {
  return ReadPrivateProfileString("TEXT", key, "#Error", kProfileBufferShort,
                                  (test::SourceDir() / "data" / "Lang0409.ini").string());
}

// gtest builds a new fixture for each test, so each one starts with an empty folder. The same
// folder holds the documents and, through RunCtl, the settings of the program under test.
class DocCommandTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return (home_ / name).string(); }
  test::TempDir home_;
};

TEST_F(DocCommandTest, NewWritesANewDocumentAndKeepsExistingFiles) {
  const auto path = File("new.tvl");
  ASSERT_EQ(RunCtl(home_, {"doc", "new", path}).exit, 0);
  const std::string bytes = test::ReadFile(path);
  // An empty document is 64 bytes followed by four tables of 512 entries of 16 bytes: 64 + 4 * 512
  // * 16 = 32832. Macros and texts would come after that.
  ASSERT_EQ(bytes.size(), 32832u);
  const auto expected = test::Encoded(NewDocumentValue());
  EXPECT_EQ(bytes, std::string(expected.begin(), expected.end()));

  // The content is deliberately no document: without --force the command must leave any existing
  // file alone, name the option in its refusal and exit with 1.
  test::WriteFile(path, "precious");
  const test::ChildResult again = RunCtl(home_, {"doc", "new", path});
  EXPECT_EQ(again.exit, 1);
  EXPECT_NE(again.out.find("--force"), std::string::npos) << again.out;
  EXPECT_EQ(test::ReadFile(path), "precious");
  EXPECT_EQ(RunCtl(home_, {"doc", "new", "--force", path}).exit, 0);
  EXPECT_EQ(test::ReadFile(path).size(), 32832u);

  // The folders on the way to the file are not created; a missing parent is a failure with exit
  // status 1.
  EXPECT_EQ(RunCtl(home_, {"doc", "new", File("no/such/dir/x.tvl")}).exit, 1);
}

TEST_F(DocCommandTest, CheckExitStatusAndMessages) {
  const auto good = File("good.tvl");
  ASSERT_EQ(NewDocument(good), 1);
  EXPECT_EQ(RunCtl(home_, {"doc", "check", good}).exit, 0);

  auto bytes = test::Encoded(NewDocumentValue());
  // Byte 31 holds the header checksum. The cast lets 255 wrap to 0, so the stored value is wrong
  // whatever it was before.
  bytes[31] = static_cast<std::uint8_t>(bytes[31] + 1);
  const auto bad = File("bad.tvl");
  test::WriteFile(bad, std::string(bytes.begin(), bytes.end()));
  const test::ChildResult badRun = RunCtl(home_, {"doc", "check", bad});
  EXPECT_EQ(badRun.exit, 1);
  const std::string format = EnglishText("PROFILE_FORMAT_ERROR");
  ASSERT_NE(format.find("%s"), std::string::npos);
  std::string expected = format;
  // Puts the path in place of the two characters "%s", which gives the message as the user should
  // see it. The assertion before it matters: replace throws if find came back with npos.
  expected.replace(expected.find("%s"), 2, bad);
  EXPECT_NE(badRun.out.find(expected), std::string::npos) << badRun.out;

  const auto shortFile = File("short.tvl");
  // One byte less than the 32832 an empty document takes.
  test::WriteFile(shortFile, std::string(32831, '\0'));
  const test::ChildResult shortRun = RunCtl(home_, {"doc", "check", shortFile});
  EXPECT_EQ(shortRun.exit, 1);
  EXPECT_EQ(shortRun.out.find(expected), std::string::npos);
  EXPECT_EQ(RunCtl(home_, {"doc", "check", File("missing.tvl")}).exit, 1);
  // A command without its file argument is a usage error and exits with 2, apart from the 1 that
  // stands for a file that was refused.
  EXPECT_EQ(RunCtl(home_, {"doc", "check"}).exit, 2);
}

TEST_F(DocCommandTest, ShowEscapesControlCharactersOfNamesAndTexts) {
  Document d = NewDocumentValue();
  // The name carries an escape sequence that sets a terminal's title, ended by BEL, and then
  // U+009B, the single-character form of ESC [. Printed raw, a terminal could obey them instead of
  // showing them.
  d.macros = {test::MakeMacro(5, u"Evil\x1B]0;owned\x07\u009B2J", 1)};
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x01F, test::Edit(kAssignLaunchProgram, 0, 1, u"/bin/x\x1B[2J")), 1);
  const auto path = File("evil.tvl");
  ASSERT_EQ(WriteDocumentFile(d, path), 1);
  const test::ChildResult run = RunCtl(home_, {"doc", "show", path});
  ASSERT_EQ(run.exit, 0) << run.out;
  EXPECT_EQ(run.out.find('\x1B'), std::string::npos);
  EXPECT_EQ(run.out.find('\x07'), std::string::npos);
  // U+009B is the two bytes C2 9B in UTF-8. The test looks for the pair because 9B alone can also
  // be the tail of a harmless character.
  EXPECT_EQ(run.out.find("\xC2\x9B"), std::string::npos);
  EXPECT_NE(run.out.find("Evil\\x1B]0;owned\\x07\\u009B2J"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("/bin/x\\x1B[2J"), std::string::npos) << run.out;
}

TEST_F(DocCommandTest, CheckRefusesWhatIsNotARegularFile) {
  const auto fifo = File("pipe.tvl");
  // Opening a FIFO for reading normally blocks until someone opens it for writing, and nobody does
  // here. The command has to find out the kind of file without such a wait, or RunCtl would not
  // return.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const test::ChildResult run = RunCtl(home_, {"doc", "check", fifo});  // used to wait for a writer forever
  EXPECT_EQ(run.exit, 1);
  EXPECT_NE(run.out.find("not a regular file"), std::string::npos) << run.out;
  const test::ChildResult folder = RunCtl(home_, {"doc", "show", home_.path().string()});
  EXPECT_EQ(folder.exit, 1);
  EXPECT_NE(folder.out.find("not a regular file"), std::string::npos) << folder.out;
  // A path that leads nowhere gets its own wording, so the user can tell a mistyped name from a
  // folder or a pipe.
  const test::ChildResult missing = RunCtl(home_, {"doc", "show", File("missing.tvl")});
  EXPECT_EQ(missing.exit, 1);
  EXPECT_NE(missing.out.find("no such file"), std::string::npos) << missing.out;
}

TEST_F(DocCommandTest, ShowJsonListsMacrosAssignmentsAndTexts) {
  Document d = NewDocumentValue();
  d.macros = {test::MakeMacro(5, u"Burst", 2)};
  // The three assignments sit in different tables and have different types, so the output must
  // keep table, index and type apart. In the macro's edit, 5 is the macro id and 3 the extra
  // value.
  ASSERT_EQ(StoreKeyAssignment(d, 0, 0x01E, test::Edit(kAssignSingleKey, 0x030)), 1);
  ASSERT_EQ(StoreKeyAssignment(d, 1, 0x101, test::Edit(kAssignPlayMacro, 5, 3)), 1);
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x01F, test::Edit(kAssignLaunchProgram, 0, 1, u"/usr/bin/ünï")), 1);
  const auto path = File("rich.tvl");
  ASSERT_EQ(WriteDocumentFile(d, path), 1);

  // Standard error is left out here, since a single warning mixed into the output would make the
  // JSON parser throw.
  const test::ChildResult run = RunCtl(home_, {"doc", "show", "--json", path}, true);
  ASSERT_EQ(run.exit, 0) << run.out;
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["header"]["macroCount"], 1);
  // The fixed part, one macro record of 16512 bytes, and the path: 12 characters and a terminator
  // at 2 bytes each make 26. Together that is 49370. The accented letters count as one unit each
  // in UTF-16, though they take two bytes in UTF-8.
  EXPECT_EQ(doc["header"]["total"], 32832 + 16512 + 2 * 13);
  ASSERT_EQ(doc["macros"].size(), 1u);
  EXPECT_EQ(doc["macros"][0]["name"], "Burst");
  EXPECT_EQ(doc["macros"][0]["id"], 5);
  EXPECT_EQ(doc["macros"][0]["actions"].size(), 2u);
  EXPECT_EQ(doc["macros"][0]["actions"][1]["state"], "up");

  ASSERT_EQ(doc["assignments"].size(), 3u);
  const auto& single = doc["assignments"][0];
  EXPECT_EQ(single["table"], 0);
  EXPECT_EQ(single["index"], 0x1E);
  EXPECT_EQ(single["typeName"], "single key");
  // Index 0x1E is the A key and value 0x30 the B key, both keyboard scan codes. The caption is put
  // together from separate language texts, so the expected one is joined the same way.
  EXPECT_EQ(single["caption"], EnglishText("IDS_KEYBOARD_A") + EnglishText("KEY_PROMPT_SET") +
                                   EnglishText("KEY_PROMPT_SINGLE") + EnglishText("IDS_KEYBOARD_B") + ")");
  const auto& macro = doc["assignments"][1];
  EXPECT_EQ(macro["table"], 1);
  EXPECT_EQ(macro["extra"], 3);
  // The assignment stores only the macro id 5; the caption shows the name found through it in the
  // macro list.
  EXPECT_EQ(macro["caption"], "G2" + EnglishText("KEY_PROMPT_SET") + EnglishText("KEY_PROMPT_MACRO") + "Burst)");
  EXPECT_EQ(doc["assignments"][2]["typeName"], "launch program");

  ASSERT_EQ(doc["texts"].size(), 1u);
  // Text slots count through all tables, 512 to each: table 2, index 0x1F gives 2 * 512 + 31 =
  // 1055.
  EXPECT_EQ(doc["texts"][0]["slot"], 1024 + 0x1F);
  EXPECT_EQ(doc["texts"][0]["text"], "/usr/bin/ünï");

  const test::ChildResult text = RunCtl(home_, {"doc", "show", path});
  EXPECT_EQ(text.exit, 0);
  EXPECT_NE(text.out.find("\"Burst\""), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("/usr/bin/ünï"), std::string::npos) << text.out;
}

TEST_F(DocCommandTest, ShowRefusesABadFile) {
  const auto path = File("bad.tvl");
  // At 40000 bytes the file is longer than an empty document, so a check of the minimum size alone
  // would let it through; the content has to be refused.
  test::WriteFile(path, std::string(40000, 'x'));
  const test::ChildResult run = RunCtl(home_, {"doc", "show", path});
  EXPECT_EQ(run.exit, 1);
  EXPECT_EQ(run.out.find("header"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace tarvolin
