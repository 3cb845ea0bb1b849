// Undo and redo in the main window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z as key events,
// the menu button's entries with what they would undo, greyed when there is
// nothing, and the report rate written back to the keyboard.
#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QToolTip>

#include "core/app/edit_history_label.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/lighting/light_record.h"
#include "ui/common/texts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/key_cap_button.h"
#include "ui/main_window/main_controls.h"
#include "vkbd/fault_plan.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

// Drives the main window through key events, button clicks and commands, then checks undo and redo
// from three sides: what the window shows, what the menu offers and what the virtual keyboard
// holds. A key assignment waits for Apply, so undoing it changes only the pending edits, while a
// report rate click reaches the keyboard at once and its undo has to write again. Each test starts
// with Connect, and Settle stands between an action that talks to the keyboard and the check of
// its result.
class MainWindowUndoTest : public WindowTest {
 protected:
  void Press(Qt::KeyboardModifiers mods, Qt::Key key) { QTest::keyClick(window.get(), key, mods); }
  bool CapsAssigned() { return window->KeyButtonOf(CapsButton())->IsSelected(); }
  // The undo and redo entries of the menu button's menu as it opens now.
  struct Entries {
    QString undo, redo;
    bool undoOn = false, redoOn = false;
  };
  // The timer is queued before the click because the menu is up while Click runs: the lambda reads
  // the entries from inside that call and closes the menu. It fills got by reference, so it must
  // have run by the time Click returns. If no popup is active, the ASSERT leaves only the lambda,
  // and got keeps its empty texts and false flags.
  Entries MenuEntries() {
    Entries got;
    QTimer::singleShot(0, window.get(), [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      for (QAction* a : menu->actions()) {
        // Each assignment carries over the other entry's half, so the order of the actions in the
        // menu doesn't matter.
        if (a->data().toInt() == kCmdUndo) got = {a->text(), got.redo, a->isEnabled(), got.redoOn};
        if (a->data().toInt() == kCmdRedo) got = {got.undo, a->text(), got.undoOn, a->isEnabled()};
      }
      menu->close();
    });
    Click(kIdMenu);
    return got;
  }
  // Reads the rate byte from the keyboard model's own memory, in the active profile's record, so a
  // value shown only in the window can't satisfy a check.
  std::uint8_t RateInKeyboard() {
    const int profile = session->ActiveProfile();
    return keyboard->Model().Snapshot().params[RecordOffset(profile) + kRecReportRate];
  }
};

TEST_F(MainWindowUndoTest, CtrlZTakesTheKeyBackAndApplyGreysCtrlYAndCtrlShiftZBringItBack) {
  Connect();
  ASSERT_FALSE(Button(kIdApply)->isEnabled());
  AssignCapsToCtrl(0);
  ASSERT_TRUE(CapsAssigned());
  ASSERT_TRUE(Button(kIdApply)->isEnabled());

  Press(Qt::ControlModifier, Qt::Key_Z);
  EXPECT_FALSE(CapsAssigned());
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->Legend().isEmpty());
  EXPECT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_FALSE(window->PendingChanges());

  Press(Qt::ControlModifier, Qt::Key_Y);
  EXPECT_TRUE(CapsAssigned());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  // Takes the key back once more, so that Ctrl+Shift+Z has something to redo.
  Press(Qt::ControlModifier, Qt::Key_Z);
  Press(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
  EXPECT_TRUE(CapsAssigned());

  // After Apply an undo is a new change, which Apply writes.
  Click(kIdApply);
  Settle();
  ASSERT_FALSE(Button(kIdApply)->isEnabled());
  // The history outlives Apply. The keyboard now holds the assignment, so going back differs from
  // it and Apply lights up again.
  window->Command(kCmdUndo);
  EXPECT_FALSE(CapsAssigned());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowUndoTest, TheMenuSaysWhatItWouldUndoAndRedoInBothLanguagesAndGreysWithNothing) {
  Connect();
  Entries none = MenuEntries();
  EXPECT_EQ(none.undo, LangText(history_text::kUndoNone, GetLanguageIndex()));
  EXPECT_EQ(none.redo, LangText(history_text::kRedoNone, GetLanguageIndex()));
  EXPECT_FALSE(none.undoOn);
  EXPECT_FALSE(none.redoOn);

  AssignCapsToCtrl(0);
  // The same single edit is read in both languages, so its label must be built for the language
  // asked for, not kept from when the edit was made.
  for (const int language : {0, 1}) {
    SetLanguageId(LanguageIds[static_cast<std::size_t>(language)]);
    const Entries one = MenuEntries();
    const std::string label = session->NextHistoryLabels(language).undo;
    EXPECT_TRUE(label.starts_with(KeyName(kCapsLock, language) + ": ")) << label;
    EXPECT_EQ(one.undo, Q(FormatWithString(LoadLangText(history_text::kUndo, language), label)));
    EXPECT_TRUE(one.undoOn);
    EXPECT_FALSE(one.redoOn);
  }
  // The last check compares with literal English text, so the first language has to be back before
  // the menu opens.
  SetLanguageId(LanguageIds[0]);
  window->Command(kCmdUndo);
  const Entries back = MenuEntries();
  EXPECT_FALSE(back.undoOn);
  EXPECT_TRUE(back.redoOn);
  // The match stops after the arrow and leaves the name of the new assignment open.
  EXPECT_TRUE(back.redo.startsWith(QStringLiteral("Redo: Caps Lock: Caps Lock \u2192 ")));
}

TEST_F(MainWindowUndoTest, AReloadClearsTheHistoryWithANoteNotAQuestion) {
  Connect();
  AssignCapsToCtrl(0);
  prompts.answer = true;  // discard the edits
  window->Command(kCmdReload);
  Settle();
  // The one question is about the reload itself; the loss of the history is told by a tooltip,
  // with no message box.
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_RELOAD"});
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(QToolTip::text(), LangText(session_text::kHistoryCleared, GetLanguageIndex()));
  Entries cleared = MenuEntries();
  // A cleared history has its own text, distinct from the one for a history with nothing to undo.
  EXPECT_EQ(cleared.undo, LangText(history_text::kUndoCleared, GetLanguageIndex()));
  EXPECT_FALSE(cleared.undoOn);
  Press(Qt::ControlModifier, Qt::Key_Z);
  EXPECT_FALSE(CapsAssigned());

  AssignCapsToCtrl(0);  // a new edit: the menu names it again
  EXPECT_TRUE(MenuEntries().undoOn);
  window->Command(kCmdUndo);
  // The new edit ended the cleared state, so undoing it leads to the plain "nothing to undo" text.
  EXPECT_EQ(MenuEntries().undo, LangText(history_text::kUndoNone, GetLanguageIndex()));
}

TEST_F(MainWindowUndoTest, TheReportRateIsWrittenBackAndAFailedUndoSaysSoAndStays) {
  Connect();
  const std::uint8_t start = RateInKeyboard();
  // Picks a rate that differs from the current one, so the click is a real change: 1 gives 2, and
  // anything else gives 1.
  const int other = start == 1 ? 2 : 1;
  Click(kReportButtons[other]);
  Settle();
  ASSERT_EQ(RateInKeyboard(), other);

  std::string error;
  const auto spec = vkbd::ParseFaultSpec("noreply:40", &error);
  ASSERT_TRUE(spec) << error;
  // The fault is set only after the rate change has arrived, so it hits the undo's write and not
  // the change itself.
  keyboard->AddFault(*spec);
  Press(Qt::ControlModifier, Qt::Key_Z);
  Settle();
  keyboard->ClearFaults();
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_UNDO_FAILED"});
  EXPECT_EQ(RateInKeyboard(), other);

  // This works only if the failed undo kept its place in the history; the same step is now tried
  // without the fault.
  Press(Qt::ControlModifier, Qt::Key_Z);
  Settle();
  EXPECT_EQ(RateInKeyboard(), start);
  EXPECT_EQ(window->Lighting().ReportRate(), start);
  Press(Qt::ControlModifier, Qt::Key_Y);
  Settle();
  EXPECT_EQ(RateInKeyboard(), other);
  // Still the one message from the failed attempt: the later undo and redo added none.
  EXPECT_EQ(prompts.messages.size(), 1u);
}

}  // namespace
}  // namespace tarvolin::ui::test
