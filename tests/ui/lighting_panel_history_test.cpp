// Every lighting-panel edit and the report rate become one entry of the session's
// edit history, holding exactly the bytes the edit changed: undone, the entry
// leaves the keyboard's memory as it was before the edit, and redone as after it.
// A slider drag is one entry.
#include <QMouseEvent>
#include <QTest>

#include "panel_fixture.h"
#include "widgets/skin_color_btn.h"

namespace tarvolin::ui {
namespace {

class PanelHistoryTest : public LightingPanelTest {
 protected:
  // Undo or redo of the history's next entry, written back by a job of the session's.
  void Step(bool undo) {
    const KeyboardSession::StepOutcome outcome = undo ? session_->Undo() : session_->Redo();
    ASSERT_EQ(outcome.status, KeyboardSession::StepStatus::kQueued);
    ASSERT_EVENTUALLY(Arrived(outcome.result.request), kPanelWaitMs);
  }
  bool CanUndo() { return session_->NextHistoryLabels(0).canUndo; }
};

TEST_F(PanelHistoryTest, EachEditIsOneEntryThatSetsTheKeyboardBackByteForByte) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    m.params[kRecEffect] = 254;
    m.params[kRecBrightness] = 2;
    m.params[kRecSpeed] = 2;
  });
  panel_->Open();
  struct Case {
    const char* name;
    LightOp op;
    std::function<void()> edit;
  };
  const Case cases[] = {
      {"paint a key", LightOp::kToggleKey, [&] { panel_->KeyClicked(kKeyQ); }},
      {"user mode", LightOp::kUserSlot, [&] { Combo(ids::kUserModeList)->setCurrentIndex(3); }},
      {"all on", LightOp::kAllKeys, [&] { QTest::mouseClick(panel_->Control(ids::kAllOn), Qt::LeftButton); }},
      {"all off", LightOp::kAllKeys, [&] { QTest::mouseClick(panel_->Control(ids::kAllOff), Qt::LeftButton); }},
      {"erase tool", LightOp::kTool, [&] { QTest::mouseClick(panel_->Control(ids::kErase), Qt::LeftButton); }},
      {"brightness", LightOp::kBrightness, [&] { QTest::keyClick(Slider(ids::kBrightness), Qt::Key_Left); }},
      {"user colour", LightOp::kColourC,
       [&] { emit qobject_cast<CSkinColorBtn*>(panel_->Control(ids::kColourC))->ColorChosen(QColor(1, 2, 3)); }},
      {"effect", LightOp::kEffect, [&] { ChooseEffect(3); }},
      {"speed", LightOp::kSpeed, [&] { QTest::keyClick(Slider(ids::kSpeed), Qt::Key_Left); }},
      {"direction", LightOp::kVariant,
       [&] { QTest::mouseClick(panel_->Control(ids::kDirectionFirst), Qt::LeftButton); }},
      {"multicolour", LightOp::kToggleMulticolour,
       [&] { QTest::mouseClick(panel_->Control(ids::kMulticolour), Qt::LeftButton); }},
      {"report rate", LightOp::kReportRate, [&] { panel_->ReportRateClicked(1); }},
      {"reset", LightOp::kResetDefault, [&] { panel_->ResetDefault(); }},
  };
  ASSERT_FALSE(CanUndo());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto before = Memory();
    c.edit();
    Settle();
    ASSERT_TRUE(said_.empty());
    const auto edited = Memory();
    ASSERT_TRUE(edited.params != before.params || edited.banks != before.banks);

    // One entry, its own: a second one, or one merged into the previous edit's,
    // would not give the memory before exactly this edit back.
    Step(true);
    EXPECT_EQ(Memory().params, before.params);
    EXPECT_EQ(Memory().banks, before.banks);
    Step(false);
    EXPECT_EQ(Memory().params, edited.params);
    EXPECT_EQ(Memory().banks, edited.banks);
  }
  // Undone to the start, each edit once: nothing is left to undo.
  for (std::size_t i = 0; i < std::size(cases); ++i) Step(true);
  EXPECT_FALSE(CanUndo());
}

TEST_F(PanelHistoryTest, ADragIsOneEntryAndTheNextDragAnother) {
  StartPanel(kPanelEffects);  // default record: brightness 4
  panel_->Open();
  auto* slider = Slider(ids::kBrightness);
  auto send = [&](QEvent::Type type, int position, Qt::MouseButtons held) {
    SliderMouse(ids::kBrightness, type, position, held);
  };
  for (int drag = 0; drag < 2; ++drag) {
    if (drag == 1) {
      QTest::keyClick(slider, Qt::Key_End);  // back up between the drags
      Settle();
    }
    send(QEvent::MouseButtonPress, 3, Qt::LeftButton);
    for (int p : {2, 1, 0}) {
      send(QEvent::MouseMove, p, Qt::LeftButton);
      QTest::qWait(kSliderWriteGapMs + 20);  // each position written
    }
    send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
    Settle();
  }
  EXPECT_EQ(Param(kRecBrightness), 0);
  // Each drag one entry, and one for the step back between them: three undos
  // give the start back, and then nothing is left.
  Step(true);
  EXPECT_EQ(Param(kRecBrightness), 4);
  Step(true);
  EXPECT_EQ(Param(kRecBrightness), 0);
  Step(true);
  EXPECT_EQ(Param(kRecBrightness), 4);
  EXPECT_FALSE(CanUndo());
}

}  // namespace
}  // namespace tarvolin::ui
