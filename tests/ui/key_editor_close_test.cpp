// Closing the key editor with work in it: its close glyph (and an exit that asks)
// offers Apply, Discard or Cancel when there are changes not applied or a
// recording runs, so a recorded macro is never dropped unasked; while the
// keyboard is away the editor stays open, says so, and keeps OK and Apply off.
#include <gtest/gtest.h>

#include <QLabel>

#include "core/lang/language.h"
#include "key_editor_fixture.h"
#include "widgets/png_button.h"

namespace tarvolin::test {
namespace {

using namespace editor_id;
using CloseAnswer = KeyEditorHost::CloseAnswer;

class KeyEditorCloseTest : public KeyEditorTest {
 protected:
  // Macro "One" open in macro mode, recording, with H typed.
  void RecordH() {
    SetMacros({Macro(1, u"One")});
    OpenKey(0x1E, true);
    Click(kRecord);
    ASSERT_TRUE(editor->Recording());
    Tap(kEvH);
  }
  static std::size_t DocumentActionsOfFirstMacro() {
    std::scoped_lock lock(DocumentLock());
    return WorkingDocument().macros.empty() ? 0 : WorkingDocument().macros[0].actions.size();
  }
};

TEST_F(KeyEditorCloseTest, TheCloseGlyphAsksDuringARecording) {
  const struct {
    const char* name;
    CloseAnswer answer;
    bool closes;
    bool stored;
  } cases[] = {
      {"Cancel keeps the editor and what was recorded", CloseAnswer::kCancel, false, false},
      {"Discard closes without storing", CloseAnswer::kDiscard, true, false},
      {"Apply stores the recording, then closes", CloseAnswer::kApply, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    host = {};
    host.closeAnswer = c.answer;
    RecordH();
    Click(kClose);
    EXPECT_EQ(host.closeQuestions, std::vector<std::string>{"MACRO_PROMPT_CLOSE_PENDING"});
    EXPECT_EQ(editor->isVisible(), !c.closes);
    EXPECT_EQ(KeyEditor::OpenEditor() == editor.get(), !c.closes);
    EXPECT_EQ(DocumentActionsOfFirstMacro() >= 2, c.stored);
    if (!c.closes) {
      EXPECT_GE(editor->Actions().rows.size(), 2u);
      EXPECT_TRUE(Control(kApply)->isEnabled());
    }
    TearDown();
  }
}

TEST_F(KeyEditorCloseTest, TheCloseGlyphAsksWithApplyLitAndNotWithout) {
  OpenKey(0x1E);
  Click(kClose);  // nothing changed: no question
  EXPECT_TRUE(host.closeQuestions.empty());
  EXPECT_FALSE(editor->isVisible());
  OpenKey(0x1E);
  Capture(kEvB);
  ASSERT_TRUE(Control(kApply)->isEnabled());
  Click(kClose);
  EXPECT_EQ(host.closeQuestions.size(), 1u);
  EXPECT_TRUE(editor->isVisible());  // Cancel
  host.closeAnswer = CloseAnswer::kApply;
  Click(kClose);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).type, kAssignSingleKey);
}

TEST_F(KeyEditorCloseTest, AnExitThatAsksIsRefusedOnCancelAndAForcedOneIsNot) {
  RecordH();
  EXPECT_FALSE(editor->RequestClose());
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->Recording());  // stopped to ask, its rows kept
  EXPECT_GE(editor->Actions().rows.size(), 2u);
  KeyEditor::CloseIfOpen();
  EXPECT_FALSE(editor->isVisible());
}

TEST_F(KeyEditorCloseTest, AKeyboardAwayKeepsTheEditorOpenWithoutOkAndApply) {
  RecordH();
  editor->SetKeyboardAway(true);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->Recording());  // a brief drop does not end a recording
  EXPECT_FALSE(Control(kOk)->isEnabled());
  EXPECT_FALSE(Control(kApply)->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(Control(kHeading))->text().toStdString(), LoadLangText("MACRO_DEVICE_AWAY", 0));
  Tap(kEvH);  // still recorded
  EXPECT_FALSE(Control(kApply)->isEnabled());
  editor->SetKeyboardAway(false);
  EXPECT_TRUE(Control(kOk)->isEnabled());
  EXPECT_TRUE(Control(kApply)->isEnabled());
  EXPECT_EQ(qobject_cast<QLabel*>(Control(kHeading))->text().toStdString(), LoadLangText("MACRO_EDIT_TISHI", 0));
  EXPECT_GE(editor->Actions().rows.size(), 4u);
}

}  // namespace
}  // namespace tarvolin::test
