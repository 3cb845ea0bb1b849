// Configuration files in their JSON form through tarvolinctl: export, import,
// doc check/show/convert, and the refusals that touch nothing.
#include <gtest/gtest.h>

#include <string>

#include "core/document/document_file.h"
#include "core/keys/key_code.h"
#include "ctl_fixture.h"

namespace tarvolin::test {
namespace {

// Runs the configuration commands on files named .json and checks that this form carries the same
// configuration as .tvl, is refused with the place of the error, and can be converted and drawn.
// The fixture adds nothing to ConfigCommandTest; its own name gives these tests a suite of their
// own, where a test may repeat a name used there. A file usually starts as an export or read-back
// of the emulated keyboard, is edited or converted, and is then fed to further commands.
class JsonCommandTest : public ConfigCommandTest {};

TEST_F(JsonCommandTest, ExportThenImportRestoresTheConfiguration) {
  ASSERT_EQ(Ctl("key set --profile 1 A disabled").exit, 0);
  ASSERT_EQ(Ctl("macro add Greet --actions H:down:0,H:up:20").exit, 0);
  const std::string saved = (dir / "saved.json").string();
  ChildResult r = Ctl("export " + Quote(saved));
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string json = ReadFile(saved);
  // The search is for exact text, including the space after the colon, so it depends on the layout
  // of the export as well as on its content.
  EXPECT_NE(json.find("\"A\": \"disabled\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"Greet\""), std::string::npos) << json;

  ASSERT_EQ(Ctl("key set --profile 1 A default").exit, 0);
  ClearTrace();
  r = Ctl("import " + Quote(saved));
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(PagesWritten(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(At(ReadBack(), 1, KeyRowOf(0x01E)).type, kAssignDisabled);
}

TEST_F(JsonCommandTest, BadFilesAreRefusedWithTheirPlaceAndTouchNothing) {
  const std::string saved = (dir / "saved.json").string();
  // Puts "key:B" into the export, where the first case below needs to find it.
  ASSERT_EQ(Ctl("key set A key:B").exit, 0);
  ASSERT_EQ(Ctl("export " + Quote(saved)).exit, 0);
  const std::string good = ReadFile(saved);
  struct Case {
    std::string from, to, message;
  };
  // Each case swaps one piece of text and names the message it must cause. The first leaves valid
  // JSON with an unknown key name, and the message leads to it through profile, keys and "A". The
  // last turns the file into another kind, and the message points to the command that takes it.
  for (const Case& c : {Case{"\"key:B\"", "\"key:Kez\"", "bad.json: profiles[0].keys.\"A\": unknown key \"Kez\""},
                        Case{"\"version\": 1", "\"version\": 7", "bad.json: version: the file is of version 7"},
                        Case{"tarvolin-profile", "tarvolin-backup", "not a profile file; 'tarvolinctl restore "}}) {
    SCOPED_TRACE(c.to);
    std::string json = good;
    // Only the first occurrence is replaced, in a new copy of the good file, so the errors do not
    // add up. If the text were absent, replace would throw instead of quietly testing an unchanged
    // file.
    json.replace(json.find(c.from), c.from.size(), c.to);
    WriteFile(dir / "bad.json", json);
    for (const std::string command : {"import", "doc check", "doc show"}) {
      ClearTrace();
      const ChildResult r = Ctl(command + " " + Quote((dir / "bad.json").string()));
      EXPECT_EQ(r.exit, 1) << command;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << command << ": " << r.err;
      EXPECT_FALSE(TraceHasOutput()) << command;
    }
    const ChildResult r = Ctl("doc convert " + Quote((dir / "bad.json").string()) + " " + Quote((dir / "out.tvl").string()));
    EXPECT_EQ(r.exit, 1);
    // A refused conversion must not leave an output file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tvl"));
  }
  // A still plays B after all the refused imports.
  EXPECT_EQ(At(ReadBack(), 0, KeyRowOf(0x01E)).value, 0x030u);
}

TEST_F(JsonCommandTest, ConvertBothWaysIsByteForByteAndCheckShowReadJson) {
  ASSERT_EQ(Ctl("key set --profile 2 G3 function:4").exit, 0);
  const std::string tvl = (dir / "keyboard.tvl").string();
  const std::string json = (dir / "keyboard.json").string();
  // ReadBack uses this same file name and overwrites it, so calling it in this test would disturb
  // the comparison.
  const std::string back = (dir / "back.tvl").string();
  ASSERT_EQ(Ctl("read-back " + Quote(tvl)).exit, 0);
  ChildResult r = Ctl("doc convert " + Quote(tvl) + " " + Quote(json));
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Ctl("doc convert " + Quote(json) + " " + Quote(back));
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(ReadFile(back), ReadFile(tvl));
  EXPECT_EQ(Ctl("doc convert " + Quote(json) + " " + Quote(back)).exit, 1);  // exists, no --force

  r = Ctl("doc check " + Quote(json));
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("valid configuration file"), std::string::npos);
  r = Ctl("doc show " + Quote(json));
  EXPECT_EQ(r.exit, 0) << r.err;
  // The output of doc show begins with the path of the file. Replacing that path in the .tvl
  // output leaves two texts that must agree in everything else.
  EXPECT_EQ(r.out, Ctl("doc show " + Quote(tvl)).out.replace(0, tvl.size(), json));
}

std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // Continues after the end of each match, so overlapping matches count once and several on one
  // line count separately. The part must not be empty, or the search would never advance.
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST_F(JsonCommandTest, DocSheetDrawsSvgAndPdfWithOnePagePerProfile) {
  ASSERT_EQ(Ctl("key set --profile 1 A key:B").exit, 0);
  const std::string json = (dir / "keyboard.json").string();
  ASSERT_EQ(Ctl("export " + Quote(json)).exit, 0);

  ChildResult r = Ctl("doc sheet " + Quote(json) + " " + Quote((dir / "sheet.svg").string()));
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string svg = ReadFile(dir / "sheet.svg");
  EXPECT_EQ(CountOf(svg, "<g class=\"page\""), 3u);
  // One key is assigned in the whole document, A in profile 1, so one key on the three pages
  // carries the mark.
  EXPECT_EQ(CountOf(svg, "<svg class=\"key assigned\""), 1u);

  r = Ctl("doc sheet " + Quote(json) + " " + Quote((dir / "sheet.pdf").string()));
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string pdf = ReadFile(dir / "sheet.pdf");
  EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // "/Type /Page" is also the beginning of "/Type /Pages", the entry of the page tree. With three
  // pages and one tree node the first count is 4, and subtracting 1 leaves 3.
  EXPECT_EQ(CountOf(pdf, "/Type /Page") - CountOf(pdf, "/Type /Pages"), 3u);

  // An ending the command cannot draw is a usage error with status 2, whereas an existing target
  // ends with 1.
  EXPECT_EQ(Ctl("doc sheet " + Quote(json) + " " + Quote((dir / "sheet.png").string())).exit, 2);
  EXPECT_EQ(Ctl("doc sheet " + Quote(json) + " " + Quote((dir / "sheet.pdf").string())).exit, 1);  // exists
  EXPECT_FALSE(std::filesystem::exists(dir / "sheet.png"));
}

}  // namespace
}  // namespace tarvolin::test
