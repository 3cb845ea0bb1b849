// Captions and states of the main window's key buttons.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/document/key_assignment_caption.h"
#include "core/keys/key_lists.h"
#include "core/platform/app_paths.h"
#include "document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// A small language file with just the names these tests look up. Keys without a name here go
// through the "Key %d" format, which makes the fallback visible in the expected captions. The
// numbers in the names start at 1: media value 7 is MEDIA_MUTE_8 and function value 2 is
// FUNC_KEY_DESC3.
constexpr const char* kLanguage =
    "[TEXT]\n"
    "IDS_KEYBOARD_A=A\nIDS_KEYBOARD_B=B\nIDS_KEYBOARD_ESC=Esc\nMEDIA_MUTE_8=Mute\nUNKNOWN_KEY=Key %d\n"
    "KEY_PROMPT_SET=+set\nKEY_PROMPT_SINGLE=(key:\nKEY_PROMPT_MACRO=(macro:\nKEY_PROMPT_MEDIA=(media:\n"
    "KEY_PROMPT_FUNCTION=(function:\nFUNC_KEY_DESC3=Lights\n";

// `order` keeps every call, repeats included, while the maps keep the last state of each button.
// Comparing the size of `order` with the expected count therefore also catches buttons reported
// twice.
class RecordingSink : public KeyCaptionSink {
 public:
  void SetKeyButton(int controlId, const std::string& caption, bool selected) override {
    order.push_back(controlId);
    captions[controlId] = caption;
    selectedIds[controlId] = selected;
  }
  void EnableApply() override { ++applyEnabled; }
  std::vector<int> order;
  std::map<int, std::string> captions;
  std::map<int, bool> selectedIds;
  int applyEnabled = 0;
};

class KeyCaptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    // Joining with an empty name gives the path a trailing separator, so a file name can be
    // appended directly. The paths are set for the whole process, so each test sets them again to
    // its own folder.
    paths.programFolder = (program_ / "").string();
    test::WriteFile(program_ / "Lang0409.ini", kLanguage);
    SetAppPaths(paths);
    doc_ = NewDocumentValue();
    doc_.macros = {test::MakeMacro(4, u"Combo", 2)};
  }
  test::TempDir program_;
  Document doc_;
};

TEST_F(KeyCaptionTest, CaptionByType) {
  struct Case {
    KeyAssignment entry;
    std::string caption;
  };
  // Worth noting: a default entry ignores its value, so 0x30 still gives plain "A". Cycles are not
  // shown (200 leaves no trace), and macro 5, which does not exist, gives an empty name. Target
  // 0x10030 is above 16 bits and is named "Key 0", not B as its low half would suggest.
  const std::vector<Case> cases = {
      {{kAssignDefault, 0, 0x30, 0, 0}, "A"},
      {{kAssignDisabled, 0, 0, 0, 0}, "A+set"},
      {{kAssignLaunchProgram, 0, 0, 0, 0}, "A+set"},
      {{kAssignStopMacro, 0, 0, 0, 0}, "A+set"},
      {{kAssignTextBlock, 0, 0, 0, 0}, "A+set"},
      {{kAssignSingleKey, 0, 0x30, 0, 0}, "A+set(key:B)"},
      {{kAssignSingleKey, 0, 0x10030, 0, 0}, "A+set(key:Key 0)"},
      {{kAssignPlayMacro, 200, 4, 0, 0}, "A+set(macro:Combo)"},
      {{kAssignPlayMacro, 1, 5, 0, 0}, "A+set(macro:)"},
      {{kAssignMediaKey, 0, 7, 0, 0}, "A+set(media:Mute)"},
      {{kAssignMediaKey, 0, 18, 0, 0}, "A+set(media:Key 0)"},
      {{kAssignFunctionKey, 0, 2, 0, 0}, "A+set(function:Lights)"},
      {{kAssignFunctionKey, 0, 0xFFFFFFFF, 0, 0}, "A+set(function:#Error)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeyCaption(doc_, c.entry, 0x01E, 0), c.caption) << c.entry.type << " " << c.entry.value;
  }
  // A key without a language key is named by the "UNKNOWN_KEY" format.
  EXPECT_EQ(KeyCaption(doc_, {}, 0x064, 0), "Key 100");
}

TEST_F(KeyCaptionTest, GCaptionIgnoresTheCycleCount) {
  EXPECT_EQ(GKeyCaption(doc_, {kAssignPlayMacro, 77, 4, 0, 0}, 3, 0), "G4+set(macro:Combo)");
  // Here `extra` holds the identifier of the G entry, which must not make a default key look
  // assigned.
  EXPECT_EQ(GKeyCaption(doc_, {kAssignDefault, 0x0304, 0, 0, 0}, 3, 0), "G4");
}

TEST_F(KeyCaptionTest, RefreshReportsEveryButtonFromTheGivenTable) {
  ASSERT_EQ(StoreKeyAssignment(doc_, 2, 0x001, test::Edit(kAssignSingleKey, 0x1E)), 1);
  ASSERT_EQ(StoreKeyAssignment(doc_, 2, 0x100, test::Edit(kAssignMediaKey, 7)), 1);
  // A refresh that read table 0 by mistake would caption A as assigned; the checks on button 1058
  // rule that out.
  ASSERT_EQ(StoreKeyAssignment(doc_, 0, 0x01E, test::Edit(kAssignSingleKey, 0x30)), 1);  // another table
  RecordingSink sink;
  ASSERT_EQ(RefreshKeyCaptions(doc_, 2, sink, 0), 1);
  // 9 G buttons and 105 key buttons, each reported once, assigned or not.
  ASSERT_EQ(sink.order.size(), 114u);
  // The identifiers of the G buttons are not contiguous: G1 to G5 have 1000..1004, and G6 to G9
  // have 1140..1143.
  EXPECT_EQ(std::vector<int>(sink.order.begin(), sink.order.begin() + 9),
            (std::vector<int>{1000, 1001, 1002, 1003, 1004, 1140, 1141, 1142, 1143}));
  EXPECT_EQ(sink.order[9], 1058);  // first key button (A)
  EXPECT_EQ(sink.captions[1000], "G1+set(media:Mute)");
  EXPECT_TRUE(sink.selectedIds[1000]);
  EXPECT_EQ(sink.captions[1022], "Esc+set(key:A)");
  EXPECT_TRUE(sink.selectedIds[1022]);
  EXPECT_EQ(sink.captions[1058], "A");
  EXPECT_FALSE(sink.selectedIds[1058]);
  // Showing captions changes nothing in the document, so Apply stays as it is.
  // ResetKeyAssignments() does enable it.
  EXPECT_EQ(sink.applyEnabled, 0);

  RecordingSink none;
  EXPECT_EQ(RefreshKeyCaptions(doc_, -1, none, 0), 0);
  EXPECT_EQ(RefreshKeyCaptions(doc_, 4, none, 0), 0);
  EXPECT_TRUE(none.order.empty());
}

TEST_F(KeyCaptionTest, ResetClearsTheButtonsOfOneTable) {
  for (int table : {0, 1}) {
    ASSERT_EQ(StoreKeyAssignment(doc_, table, 0x01E, test::Edit(kAssignSingleKey, 0x30)), 1);
    // Indexes 0x108 and 0x109 lie on either side of a boundary: the first is G9, which has a
    // button, and the second begins the second G set, which has none. The reset follows the
    // buttons, so the second survives.
    ASSERT_EQ(StoreKeyAssignment(doc_, table, 0x108, test::Edit(kAssignFunctionKey, 2)), 1);
    ASSERT_EQ(StoreKeyAssignment(doc_, table, 0x109, test::Edit(kAssignFunctionKey, 2)), 1);
    ASSERT_EQ(StoreKeyAssignment(doc_, table, 0x054, test::Edit(kAssignFunctionKey, 2)), 1);  // no button
  }
  RecordingSink sink;
  ASSERT_EQ(ResetKeyAssignments(doc_, 1, sink, 0), 1);
  EXPECT_EQ(*KeyAssignmentAt(doc_, 1, 0x01E), KeyAssignment{});
  // StoreKeyAssignment() would have kept 0x0309 in `extra` for a default G9; the reset leaves the
  // entry all zero instead.
  EXPECT_EQ(*KeyAssignmentAt(doc_, 1, 0x108), KeyAssignment{});  // identifier cleared too
  EXPECT_EQ(KeyAssignmentAt(doc_, 1, 0x109)->type, kAssignFunctionKey);
  EXPECT_EQ(KeyAssignmentAt(doc_, 1, 0x054)->type, kAssignFunctionKey);
  EXPECT_EQ(KeyAssignmentAt(doc_, 0, 0x01E)->type, kAssignSingleKey);
  EXPECT_EQ(sink.order.size(), 114u);
  EXPECT_EQ(sink.captions[1143], "G9");
  EXPECT_EQ(sink.applyEnabled, 1);

  RecordingSink none;
  // A refused table number must not enable Apply, since nothing was changed.
  EXPECT_EQ(ResetKeyAssignments(doc_, -1, none, 0), 0);
  EXPECT_EQ(none.applyEnabled, 0);
}

}  // namespace
}  // namespace tarvolin
