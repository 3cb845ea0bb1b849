// Leaving the program with changes not applied to the keyboard: the close
// button, the tray's Exit and a later start's /Kill all ask Apply, Discard or
// Cancel in the skinned box (answered here by control id), and only an Apply
// that reached the keyboard, or Discard, ends the program.
#include <QApplication>

#include "core/app/instance_messages.h"
#include "core/lang/language.h"
#include "support/modal_answer.h"
#include "support/qt_wait.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"
#include "vkbd/fault_plan.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

using tarvolin::test::ModalAnswers;

class MainWindowExitTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The real skinned boxes, answered by their buttons.
    InstallPrompts(nullptr);
  }

  // The three ways to ask the program to end.
  enum class Way { kCloseButton, kTrayExit, kKillFromLaterStart };
  void AskToExit(Way way) {
    switch (way) {
      case Way::kCloseButton: Click(kIdClose); break;
      case Way::kTrayExit: window->Command(kCmdExit); break;
      case Way::kKillFromLaterStart: ASSERT_TRUE(DispatchInstanceMessage(*window, kExitAppMessage)); break;
    }
  }

  // A fresh keyboard and window for the next case.
  void Restart() {
    TearDown();
    bridge.reset();
    thread.reset();
    session.reset();
    ended = released = 0;
    SetUp();
  }

  QString Text(const char* key) { return LangText(key, GetLanguageIndex()); }
};

TEST_F(MainWindowExitTest, UnappliedChangesAskApplyDiscardOrCancel) {
  const struct {
    const char* name;
    Way way;
    int button;
    bool ends;
    bool written;  // the changes reached the keyboard
  } cases[] = {
      {"close button, Cancel", Way::kCloseButton, kIdCancel, false, false},
      {"close button, Discard", Way::kCloseButton, kIdMessageDiscard, true, false},
      {"close button, Apply", Way::kCloseButton, kIdMessageApply, true, true},
      {"tray Exit, Cancel", Way::kTrayExit, kIdCancel, false, false},
      {"tray Exit, Apply", Way::kTrayExit, kIdMessageApply, true, true},
      {"/Kill, Cancel", Way::kKillFromLaterStart, kIdCancel, false, false},
      {"/Kill, Discard", Way::kKillFromLaterStart, kIdMessageDiscard, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    AssignCapsToCtrl(0);
    const auto page = keyboard->Model().Snapshot().pages[0];
    ModalAnswers answers({c.button});
    AskToExit(c.way);
    ASSERT_TRUE(answers.Done());
    // After Apply the exit goes on once the keyboard took the changes.
    Settle();
    ASSERT_EQ(answers.Texts().size(), 1u);
    EXPECT_EQ(answers.Texts()[0], Text("MAIN_PROMPT_EXIT_PENDING"));
    EXPECT_EQ(ended, c.ends ? 1 : 0);
    EXPECT_EQ(released, c.ends ? 1 : 0);
    EXPECT_EQ(window->Tray().Created(), !c.ends);
    EXPECT_EQ(keyboard->Model().Snapshot().pages[0] != page, c.written);
    if (!c.ends) {
      EXPECT_TRUE(window->PendingChanges());
    }
    Restart();
  }
}

TEST_F(MainWindowExitTest, AnApplyThatFailsIsSaidAndTheProgramStays) {
  Connect();
  AssignCapsToCtrl(0);
  std::string error;
  const auto refused = vkbd::ParseFaultSpec("status:fe@1", &error);
  ASSERT_TRUE(refused) << error;
  keyboard->AddFault(*refused);
  ModalAnswers answers({kIdMessageApply, kIdOk});
  window->Command(kCmdExit);
  ASSERT_EVENTUALLY(answers.Done(), kWaitMs) << answers.Texts().size() << " ended " << ended;
  Settle();
  ASSERT_EQ(answers.Texts().size(), 2u);
  EXPECT_TRUE(answers.Texts()[1].startsWith(Text("SESSION_APPLY_FAILED"))) << answers.Texts()[1].toStdString();
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(window->Tray().Created());
  // The changes are still there for the next try.
  keyboard->ClearFaults();
  ModalAnswers again({kIdMessageApply});
  window->Command(kCmdExit);
  ASSERT_EVENTUALLY(ended == 1, kWaitMs);
}

TEST_F(MainWindowExitTest, NothingPendingExitsWithoutAQuestion) {
  Connect();
  ModalAnswers none({});
  window->Command(kCmdExit);
  EXPECT_TRUE(none.Texts().empty());
  EXPECT_EQ(ended, 1);
}

TEST_F(MainWindowExitTest, AStopSignalWhileTheQuestionIsOpenEndsTheProgram) {
  Connect();
  AssignCapsToCtrl(0);
  // The stop signal arrives while the box waits for an answer nobody gives.
  QTimer stop;
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (!qobject_cast<SkinMessageBox*>(QApplication::activeModalWidget())) return;
    stop.stop();
    EXPECT_FALSE(window->ExitSequence(CloseMode::kForce));  // the asking exit finishes it
  });
  stop.start(10);
  EXPECT_TRUE(window->ExitSequence(CloseMode::kAsk));
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowExitTest, AKeyboardDropLeavesTheKeyEditorOpenAndTellsIt) {
  Connect();
  editor.open = true;
  editor.aways.clear();  // the first connection already said it is there
  keyboard->Unplug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor.aways.empty(); }, kWaitMs));
  EXPECT_EQ(editor.aways, std::vector<bool>{true});
  EXPECT_TRUE(editor.open);
  EXPECT_TRUE(editor.closes.empty());
  keyboard->Plug();
  ASSERT_TRUE(QTest::qWaitFor([&] { return editor.aways.size() >= 2; }, kWaitMs));
  EXPECT_EQ(editor.aways, (std::vector<bool>{true, false}));
  EXPECT_TRUE(editor.open);
}

}  // namespace
}  // namespace tarvolin::ui::test
