// Every lighting-panel edit and the report rate become one entry of the edit
// history, holding exactly the bytes the edit changed: written back, the entry
// leaves the keyboard's memory as it was before the edit. A slider drag is one entry.
#include <QMouseEvent>
#include <QTest>

#include "core/lighting/light_change.h"
#include "panel_fixture.h"
#include "widgets/skin_color_btn.h"

namespace tarvolin::ui {
namespace {


class PanelHistoryTest : public LightingPanelTest {};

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps_.clear();
    const auto before = Memory();
    c.edit();
    QCoreApplication::processEvents();
    ASSERT_EQ(steps_.size(), 1u);
    const LightStep step = steps_.front().first;
    EXPECT_EQ(step.edit.op, c.op);
    EXPECT_FALSE(steps_.front().second);
    EXPECT_NE(step.before, step.after);
    const auto edited = Memory();
    ASSERT_TRUE(edited.params != before.params || edited.banks != before.banks);

    LightState mirror = s_;
    ASSERT_EQ(LightWriteBytes(mirror, *link_, step.profile, step.after, step.before), DEV_OK);
    EXPECT_EQ(Memory().params, before.params);
    EXPECT_EQ(Memory().banks, before.banks);
    ASSERT_EQ(LightWriteBytes(mirror, *link_, step.profile, step.before, step.after), DEV_OK);
    EXPECT_EQ(Memory().params, edited.params);
    EXPECT_EQ(Memory().banks, edited.banks);
  }
}

TEST_F(PanelHistoryTest, ADragIsOneEntryAndTheNextDragAnother) {
  StartPanel(kPanelEffects);  // default record: brightness 4
  panel_->Open();
  auto* slider = Slider(ids::kBrightness);
  auto send = [&](QEvent::Type type, int position, Qt::MouseButtons held) {
    SliderMouse(ids::kBrightness, type, position, held);
  };
  for (int drag = 0; drag < 2; ++drag) {
    if (drag == 1) QTest::keyClick(slider, Qt::Key_End);  // back up between the drags
    send(QEvent::MouseButtonPress, 3, Qt::LeftButton);
    for (int p : {2, 1, 0}) {
      send(QEvent::MouseMove, p, Qt::LeftButton);
      QTest::qWait(kSliderWriteGapMs + 20);  // each position written
    }
    send(QEvent::MouseButtonRelease, 0, Qt::NoButton);
    QCoreApplication::processEvents();
  }
  // Each drag: its first write opens an entry, the others continue it.
  std::vector<bool> continues;
  for (const auto& [step, more] : steps_) continues.push_back(more);
  ASSERT_GE(continues.size(), 4u);
  EXPECT_EQ(std::count(continues.begin(), continues.end(), false), 2);
  EXPECT_FALSE(continues.front());
  EXPECT_EQ(Param(kRecBrightness), 0);
}

}  // namespace
}  // namespace tarvolin::ui
