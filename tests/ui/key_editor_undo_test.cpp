// Ctrl+Z and Ctrl+Y in the key editor: the editor shares the main window's edit
// history. Changes not applied yet become its newest entry first (so an undo takes
// them back and a redo could bring them again), then the editor shows the document
// as the history left it; a redo with changes not applied, or a key during a
// recording, asks nothing of the history.
#include <gtest/gtest.h>

#include <QComboBox>

#include "key_editor_fixture.h"
#include "widgets/png_button.h"

namespace tarvolin::test {
namespace {

using namespace editor_id;

constexpr KeyCode kA = 0x1E;

class KeyEditorUndoTest : public KeyEditorTest {
 protected:
  void Press(Qt::KeyboardModifiers mods, Qt::Key key) { QTest::keyClick(editor.get(), key, mods); }
};

TEST_F(KeyEditorUndoTest, CtrlZAppliesTheChangesNotAppliedThenUndoesAndShowsTheDocument) {
  SetEntry(0, KeyRowOf(kA), {kAssignMediaKey, 0, 3, 0, 0});
  OpenKey(kA);
  ASSERT_EQ(editor->ShownTab(), 2);
  ControlAs<QComboBox>(kMediaList)->setCurrentIndex(5);
  ASSERT_TRUE(Control(kApply)->isEnabled());

  // The history's undo sets the entry back, as the session does.
  std::uint32_t heldWhenAsked = 0;
  host.onStep = [&](bool undo) {
    heldWhenAsked = Entry(0, KeyRowOf(kA)).value;
    SetEntry(0, KeyRowOf(kA), {kAssignMediaKey, 0, undo ? 3u : 5u, 0, 0});
    return true;
  };
  Press(Qt::ControlModifier, Qt::Key_Z);
  EXPECT_EQ(host.changes, 1);       // applied first: the change is in the history
  EXPECT_EQ(heldWhenAsked, 5u);
  EXPECT_EQ(host.steps, std::vector<bool>{true});
  EXPECT_EQ(ControlAs<QComboBox>(kMediaList)->currentIndex(), 3);  // the document as it is now
  EXPECT_FALSE(Control(kApply)->isEnabled());

  for (const auto mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
    Press(mods, mods & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y);
    EXPECT_EQ(host.steps.back(), false);
    EXPECT_EQ(ControlAs<QComboBox>(kMediaList)->currentIndex(), 5);
  }
  EXPECT_EQ(host.changes, 1);
}

TEST_F(KeyEditorUndoTest, RedoWithChangesNotAppliedAndKeysOfARecordingLeaveTheHistoryAlone) {
  SetEntry(0, KeyRowOf(kA), {kAssignMediaKey, 0, 3, 0, 0});
  OpenKey(kA);
  ControlAs<QComboBox>(kMediaList)->setCurrentIndex(5);
  Press(Qt::ControlModifier, Qt::Key_Y);
  EXPECT_TRUE(host.steps.empty());
  EXPECT_TRUE(Control(kApply)->isEnabled());  // the change is still there
  EXPECT_EQ(ControlAs<QComboBox>(kMediaList)->currentIndex(), 5);
  editor->reject();

  SetMacros({Macro(1, u"One")});
  OpenKey(kA, true);
  Click(kRecord);
  ASSERT_TRUE(editor->Recording());
  Press(Qt::ControlModifier, Qt::Key_Z);
  EXPECT_TRUE(host.steps.empty());
}

}  // namespace
}  // namespace tarvolin::test
