// The printable key sheet: its layout table and the structure of the SVG it draws.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/document/document_keys.h"
#include "core/exchange/key_sheet.h"
#include "core/exchange/key_sheet_layout.h"
#include "core/keys/key_lists.h"
#include "core/platform/app_paths.h"
#include "document/document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin::test {
namespace {

// Counts matches that do not overlap, as each search starts behind the previous match. `part` must
// not be empty: an empty string is found again at the same place and the loop would not end.
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(KeySheetLayout, KeysAreDistinctInsideTheBoardAndDoNotOverlap) {
  const auto keys = SheetKeys();
  std::set<std::uint16_t> rows;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const SheetKey& a = keys[i];
    // insert() reports whether the row was new, so two codes that share one table row fail here
    // even if the codes differ.
    EXPECT_TRUE(rows.insert(KeyRowOf(a.code)).second) << a.code;
    // The columns to the left of this are kept for the G keys, which SheetKeys() does not contain.
    EXPECT_GE(a.x, kSheetGColumnWidth);
    EXPECT_LE(a.x + a.w, kSheetColumns) << a.code;
    EXPECT_LE(a.y + a.h, kSheetRows) << a.code;
    for (std::size_t j = i + 1; j < keys.size(); ++j) {
      const SheetKey& b = keys[j];
      // Two keys are apart if one ends before the other begins in either direction. <= lets
      // neighbours share an edge: a key at x 2 with width 1 and one at x 3 do not overlap.
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart) << a.code << " overlaps " << b.code;
    }
  }
  // Every key button of the main window is on the sheet.
  for (const KeyButton& button : MainKeyButtons()) EXPECT_EQ(rows.count(KeyRowOf(button.code)), 1u) << button.code;
}

class KeySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    // Uses the program's real language files, so a name missing from them would show up in the
    // sheet.
    paths.programFolder = (SourceDir() / "data" / "").string();
    SetAppPaths(paths);
    doc_ = NewDocumentValue();
    // The angle brackets would break the SVG if they were written unescaped, and four actions give
    // two presses and two releases.
    MacroRecord m = MakeMacro(3, u"<Greet>", 4);
    doc_.macros = {m};
    // Four keys are assigned over the three profiles: one in the first, one in the second and two
    // in the third. The count of assigned faces below relies on this.
    ASSERT_EQ(StoreKeyAssignment(doc_, 0, KeyRowOf(0x01E), Edit(kAssignSingleKey, 0x030)), 1);
    ASSERT_EQ(StoreKeyAssignment(doc_, 1, GKeyIndex(1), Edit(kAssignPlayMacro, 3)), 1);
    ASSERT_EQ(StoreKeyAssignment(doc_, 2, KeyRowOf(0x03B), Edit(kAssignMediaKey, 0)), 1);
    ASSERT_EQ(StoreKeyAssignment(doc_, 2, KeyRowOf(0x01F), Edit(kAssignDisabled)), 1);
  }
  Document doc_;
};

TEST_F(KeySheetTest, OnePagePerProfileWithEveryKeyGKeyAndMacroStep) {
  const std::string svg = KeySheetSvg(doc_, 0);
  ASSERT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  EXPECT_EQ(Count(svg, "<g class=\"page\""), 3u);
  const std::size_t faces = kGKeyButtonCount + SheetKeys().size();
  // The pattern stops before the closing quote, so it matches plain faces and assigned ones alike.
  EXPECT_EQ(Count(svg, "<svg class=\"key"), 3 * faces);
  EXPECT_EQ(Count(svg, "<svg class=\"key assigned\""), 4u);
  for (int p = 0; p < 3; ++p) {
    const auto begin = svg.find("id=\"profile-" + std::to_string(p) + "\"");
    ASSERT_NE(begin, std::string::npos);
    // A page runs up to the start of the next one; the last page has no successor and takes the
    // rest of the text.
    const auto end = svg.find("<g class=\"page\"", begin);
    const std::string page = svg.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    EXPECT_EQ(Count(page, "<svg class=\"key"), faces) << p;
    EXPECT_NE(page.find(">Profile " + std::to_string(p + 1) + "<"), std::string::npos) << p;
    EXPECT_NE(page.find("&lt;Greet&gt;"), std::string::npos) << p;  // the macros on every page, escaped
    EXPECT_EQ(Count(page, "class=\"step\""), 4u) << p;
    // The leading space and the closing tag tie the match to the end of a step's text, so the word
    // elsewhere on the page is not counted.
    EXPECT_EQ(Count(page, " Press</text>"), 2u) << p;
    EXPECT_EQ(Count(page, " Release</text>"), 2u) << p;
  }
  // What the faces say: the key's name, then what it does as the caption has it.
  EXPECT_NE(svg.find(">A</text><text class=\"does\""), std::string::npos);
  EXPECT_NE(svg.find("B)</text>"), std::string::npos);
  // The text every assigned caption shares is left out; the disabled key has only it.
  EXPECT_EQ(Count(svg, "[custom]"), 1u);
  // The disabled key has nothing else to say, so it keeps the shared text that the other three
  // assigned faces leave out.
  EXPECT_NE(svg.find(">[custom]</text>"), std::string::npos);
  EXPECT_NE(svg.find(">G2</text><text class=\"does\""), std::string::npos);
  EXPECT_NE(svg.find("&lt;Greet&gt;)</text>"), std::string::npos);
  // "#Error" is what a caption shows in place of a name it cannot give, so its absence means the
  // names were found.
  EXPECT_EQ(svg.find("#Error"), std::string::npos);
}

TEST_F(KeySheetTest, ChineseWhenTheProgramSpeaksChinese) {
  const std::string svg = KeySheetSvg(doc_, 1);
  EXPECT_NE(svg.find(">配置 1<"), std::string::npos);
  EXPECT_NE(svg.find(">宏<"), std::string::npos);
  // The macro steps in the key editor's words.
  EXPECT_NE(svg.find(" 按下</text>"), std::string::npos);
  // If one label fell back to English, these matches would fail while the headings above could
  // still pass.
  EXPECT_NE(svg.find(" 松开</text>"), std::string::npos);
  EXPECT_EQ(svg.find("#Error"), std::string::npos);
}

}  // namespace
}  // namespace tarvolin::test
