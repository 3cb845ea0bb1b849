// The lighting panel driven through its real controls against the in-process
// virtual keyboard: what each control writes, what the panel shows once the
// keyboard took it, and what it shows and says when the keyboard did not.
#include <QAbstractItemView>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <thread>

#include "core/device/consumer_listener.h"
#include "core/lang/language.h"
#include "core/lighting/light_change.h"
#include "core/lighting/light_settings.h"
#include "panel_fixture.h"
#include "ui/common/control_ids.h"
#include "vkbd/fault_plan.h"
#include "vkbd/light_keys.h"
#include "widgets/color_static.h"
#include "widgets/skin_color_btn.h"

namespace tarvolin::ui {
namespace {

constexpr int kKeyEsc = 1022;    // LED 0
constexpr int kPrint = 1091;     // LED 112, shared with keypad 7
constexpr int kKeypad7 = 1108;

const QColor kGreen(0, 255, 0);
const QColor kBlack(0, 0, 0);

void PerKeyRecord(vkbd::FirmwareMemory& m) { m.params[kRecEffect] = 254; }

TEST_F(LightingPanelTest, ClosedPanelShowsOnlyItsSwitch) {
  StartPanel(kPanelEffects);
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_TRUE(Shown(ids::kSwitch));
  EXPECT_TRUE(Shown(ids::kSwitchLabel));
  EXPECT_EQ(PictureOf(ids::kSwitch), "dengup.bmp");
  for (int id : {ids::kEffectList, ids::kBrightness, ids::kSpeed, ids::kDirectionFirst, ids::kPaint, ids::kAllOn, 1152})
    EXPECT_FALSE(Shown(id)) << id;
}

TEST_F(LightingPanelTest, OpeningWithPerKeyEffectShowsToolsAndFramesLitKeys) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.banks[0][SlotByteOffset(0, 10)] |= LedMask(10);  // Q lit in user mode 1
  });
  QTest::mouseClick(Picture(ids::kSwitch), Qt::LeftButton);
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_TRUE(ReadPanelOpen(settingsFile_));
  EXPECT_EQ(PictureOf(ids::kSwitch), "dengdown.bmp");
  for (int id : {ids::kEffectList, ids::kBrightness, ids::kToolLabel, ids::kPaint, ids::kErase, ids::kUserModeList,
                 ids::kAllOn, ids::kAllOff, ids::kColourHeading, ids::kColourNote, ids::kColourC})
    EXPECT_TRUE(Shown(id)) << id;
  for (int id : {ids::kSpeed, ids::kDirectionFirst, 1155, ids::kTriggerGrid}) EXPECT_FALSE(Shown(id)) << id;
  EXPECT_EQ(Combo(ids::kEffectList)->currentData().toInt(), 254);
  EXPECT_EQ(Combo(ids::kEffectList)->currentText().toStdString(), LoadModeText("254", 0));
  EXPECT_EQ(FrameOf(kKeyQ), kGreen);
  EXPECT_EQ(FrameOf(kKeyA), kBlack);
  EXPECT_EQ(FrameOf(kFnControl), kBlack);
  EXPECT_EQ(FrameOf(GKeyButtons().front()), kBlack);
  EXPECT_TRUE(Frames().empty()) << "opening writes nothing to the keyboard";
}

// A panel left open is open again at the next start, with its first refresh.
// From the keyboard: Tab reaches the switch, Space or Return flips it (on the
// release), and the effect list opens with Alt+Down while plain arrows send nothing.
TEST_F(LightingPanelTest, TheSwitchAndTheEffectListWorkFromTheKeyboard) {
  StartPanel(kPanelEffects);
  QWidget* light = Picture(ids::kSwitch);
  EXPECT_TRUE(light->focusPolicy() & Qt::TabFocus);
  QTest::keyPress(light, Qt::Key_Space);
  EXPECT_FALSE(panel_->IsOpen());
  QTest::keyRelease(light, Qt::Key_Space);
  EXPECT_TRUE(panel_->IsOpen());
  QTest::keyClick(light, Qt::Key_Return);
  EXPECT_FALSE(panel_->IsOpen());
  QTest::keyClick(light, Qt::Key_Space);
  auto* effects = qobject_cast<QComboBox*>(panel_->Control(ids::kEffectList));
  ASSERT_NE(effects, nullptr);
  const int before = effects->currentIndex();
  QTest::keyClick(effects, Qt::Key_Down);
  EXPECT_EQ(effects->currentIndex(), before);
  QTest::keyClick(effects, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(effects->view()->isVisible());
  effects->hidePopup();
}

TEST_F(LightingPanelTest, PanelLeftOpenOpensWithTheFirstRead) {
  std::filesystem::create_directories(std::filesystem::path(GetAppPaths().settingsFile).parent_path());
  ASSERT_TRUE(WritePanelOpen(GetAppPaths().settingsFile, true));
  leftOpen_ = true;
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[kRecEffect] = 5; });
  EXPECT_TRUE(panel_->IsOpen());
  EXPECT_EQ(PictureOf(ids::kSwitch), "dengdown.bmp");
  EXPECT_TRUE(Shown(ids::kDirectionFirst));
  EXPECT_TRUE(Shown(ids::kSpeed));
}

TEST_F(LightingPanelTest, SpeedDragWritesEachPositionAndShowsItsThumb) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    m.params[kRecEffect] = 3;
    m.params[kRecSpeed] = 0;
  });
  panel_->Open();
  auto* slider = Slider(ids::kSpeed);
  ASSERT_TRUE(Shown(ids::kSpeed));
  EXPECT_EQ(slider->Pos(), 4);
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(slider, Qt::Key_Left);
    Settle();
  }
  std::vector<Frame> expected;
  for (std::uint8_t speed : std::initializer_list<std::uint8_t>{1, 2, 3, 4}) {
    const auto framed = Framed({Params(kRecSpeed, {speed})});
    expected.insert(expected.end(), framed.begin(), framed.end());
  }
  EXPECT_EQ(Traffic(), expected);
  EXPECT_EQ(Param(kRecSpeed), 4);

  // The thumb shows the number picture of the position: 5.bmp for position 0.
  const QImage shot = slider->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage thumb = QImage(kSkins + "5.bmp").convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(thumb.isNull());
  const QRect at(slider->ThumbLeft(0), (slider->height() - thumb.height()) / 2, thumb.width(), thumb.height());
  EXPECT_EQ(shot.copy(at), thumb);
  const QImage other = QImage(kSkins + "9.bmp").convertToFormat(QImage::Format_RGB32);
  EXPECT_NE(shot.copy(at), other);
}

// A mouse drag across the slider writes its first position, then at most every
// 100 ms, and the position where the mouse lets go.
TEST_F(LightingPanelTest, SliderDragWritesOnReleaseAndAtMostEvery100ms) {
  StartPanel(kPanelEffects);  // default record: brightness 4
  panel_->Open();
  auto* slider = Slider(ids::kBrightness);
  auto send = [&](QEvent::Type type, int position, Qt::MouseButtons held) {
    SliderMouse(ids::kBrightness, type, position, held);
  };
  QElapsedTimer clock;
  clock.start();
  send(QEvent::MouseButtonPress, 3, Qt::LeftButton);
  for (int p : {2, 1, 0, 1}) send(QEvent::MouseMove, p, Qt::LeftButton);
  (void)QTest::qWaitFor([&] { return Mirror().brightness == 3; }, kSliderWriteGapMs);
  if (clock.elapsed() < kSliderWriteGapMs) {
    EXPECT_EQ(Traffic(), Framed({Params(kRecBrightness, {3})})) << "one write within the first 100 ms";
  }
  send(QEvent::MouseButtonRelease, 1, Qt::NoButton);
  Settle();
  EXPECT_EQ(Param(kRecBrightness), 1) << "the position the drag ended at";
  EXPECT_EQ(slider->Pos(), 1);
  EXPECT_FALSE(slider->Dragging());
}

// The switch says what it does, open or closed, in the user's language.
TEST_F(LightingPanelTest, SwitchTooltipSaysItOpensAndClosesThePanel) {
  StartPanel(kPanelEffects);
  EXPECT_EQ(Picture(ids::kSwitch)->toolTip().toStdString(), LoadLightText("DengOpen", 0));
  QTest::mouseClick(Picture(ids::kSwitch), Qt::LeftButton);
  EXPECT_EQ(Picture(ids::kSwitch)->toolTip().toStdString(), LoadLightText("DengClose", 0));
  panel_->ReloadTexts(1);
  EXPECT_EQ(Picture(ids::kSwitch)->toolTip().toStdString(), LoadLightText("DengClose", 1));
}

// Lit keys are framed in the user colour the per-key effect lights them in.
TEST_F(LightingPanelTest, LitKeysAreFramedInTheUserColour) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.params[kRecColourC] = 0x12;
    m.params[kRecColourC + 1] = 0x34;
    m.params[kRecColourC + 2] = 0x56;
    m.banks[0][SlotByteOffset(0, 10)] |= LedMask(10);  // Q
  });
  panel_->Open();
  EXPECT_EQ(FrameOf(kKeyQ), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(FrameOf(kKeyA), kBlack);
  // A new user colour reframes the lit keys only.
  emit qobject_cast<CSkinColorBtn*>(panel_->Control(ids::kColourC))->ColorChosen(QColor(200, 10, 10));
  Settle();
  EXPECT_EQ(FrameOf(kKeyQ), QColor(200, 10, 10));
  EXPECT_EQ(FrameOf(kKeyA), kBlack);
  // Colour A and multicolour do not take the lit keys' frames away.
  emit qobject_cast<CSkinColorBtn*>(panel_->Control(ids::kColourA))->ColorChosen(QColor(1, 2, 3));
  Settle();
  QTest::mouseClick(Picture(ids::kMulticolour), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecVariant), 1);
  EXPECT_EQ(FrameOf(kKeyQ), QColor(200, 10, 10));
  EXPECT_EQ(FrameOf(kKeyA), kBlack);
}

TEST_F(LightingPanelTest, BrightnessSliderWritesOnlyChanges) {
  StartPanel(kPanelEffects);  // default record: brightness 4
  panel_->Open();
  auto* slider = Slider(ids::kBrightness);
  QTest::keyClick(slider, Qt::Key_Right);  // already at 4: nothing to send
  QTest::keyClick(slider, Qt::Key_Left);
  Settle();
  EXPECT_EQ(Traffic(), Framed({Params(kRecBrightness, {3})}));
  EXPECT_EQ(Param(kRecBrightness), 3);
}

TEST_F(LightingPanelTest, DirectionPicturesAndPlacesFollowTheEffect) {
  StartPanel(kPanelEffects);
  panel_->Open();
  struct Case {
    int effect;
    std::string suffix;
    bool direction;
    bool speed;
    QString first, second;  // pictures after choosing the first direction
  };
  const Case cases[] = {
      {5, "2", true, true, "leftdown.bmp", "rightup.bmp"},
      {7, "2", true, true, "kuosandown.bmp", "julong.bmp"},
      {14, "", true, true, "updown.bmp", "downup.bmp"},
      {6, "", true, true, "leftdown.bmp", "rightup.bmp"},
      {4, "3", false, true, "", ""},
      {21, "", false, false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.effect);
    ChooseEffect(c.effect);
    EXPECT_EQ(Param(kRecEffect), c.effect);
    EXPECT_EQ(Shown(ids::kDirectionFirst), c.direction);
    EXPECT_EQ(Shown(ids::kDirectionLabel), c.direction);
    EXPECT_EQ(Shown(ids::kSpeed), c.speed);
    EXPECT_EQ(Shown(ids::kBrightness), c.effect != 21);
    EXPECT_EQ(panel_->Control(ids::kDirectionLabel)->pos(), Layout("CONTROL_BLFXStatic" + c.suffix).topLeft());
    EXPECT_EQ(panel_->Control(ids::kDirectionFirst)->pos(), Layout("CONTROL_BLFXLStaPic" + c.suffix).topLeft());
    EXPECT_EQ(panel_->Control(ids::kDirectionSecond)->pos(), Layout("CONTROL_BLFXRStaPic" + c.suffix).topLeft());
    if (!c.direction) continue;
    QTest::mouseClick(Picture(ids::kDirectionFirst), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Param(kRecVariant), kVariantFirst);
    EXPECT_EQ(PictureOf(ids::kDirectionFirst), c.first);
    EXPECT_EQ(PictureOf(ids::kDirectionSecond), c.second);
    QTest::mouseClick(Picture(ids::kDirectionSecond), Qt::LeftButton);
    Settle();
    EXPECT_EQ(Param(kRecVariant), kVariantSecond);
    EXPECT_TRUE(PictureOf(ids::kDirectionSecond).endsWith("down.bmp"));
    EXPECT_FALSE(PictureOf(ids::kDirectionFirst).endsWith("down.bmp") &&
                 PictureOf(ids::kDirectionFirst) != "downup.bmp");
  }
}

TEST_F(LightingPanelTest, UnknownEffectSendsNothingAndTheListKeepsTheKeyboards) {
  StartPanel(kPanelEffects);
  panel_->Open();
  Frames();
  ChooseEffect(24);
  EXPECT_TRUE(Traffic().empty());
  EXPECT_EQ(Combo(ids::kEffectList)->currentData().toInt(), 1);
  EXPECT_EQ(Param(kRecEffect), 1);
  EXPECT_TRUE(said_.empty()) << "a refusal of the application's own is not said";
}

TEST_F(LightingPanelTest, ArrowKeysDoNotMoveTheEffectList) {
  StartPanel(kPanelEffects);
  panel_->Open();
  auto* list = Combo(ids::kEffectList);
  const int before = list->currentIndex();
  for (auto key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left}) QTest::keyClick(list, key);
  EXPECT_EQ(list->currentIndex(), before);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(LightingPanelTest, ToolsPaintAndErase) {
  StartPanel(kPanelEffects, PerKeyRecord);
  panel_->Open();
  EXPECT_EQ(PictureOf(ids::kPaint), "user1down.bmp");
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  Settle();
  EXPECT_EQ(BankByte(0, SlotByteOffset(0, 10)) & LedMask(10), LedMask(10));
  EXPECT_EQ(FrameOf(kKeyQ), kGreen);

  QTest::mouseClick(Picture(ids::kErase), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecTool), kToolErase);
  EXPECT_EQ(PictureOf(ids::kPaint), "user1up.bmp");
  EXPECT_EQ(PictureOf(ids::kErase), "user2down.bmp");
  Frames();
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  Settle();
  EXPECT_EQ(BankByte(0, SlotByteOffset(0, 10)) & LedMask(10), 0);
  EXPECT_EQ(FrameOf(kKeyQ), kBlack);

  QTest::mouseClick(Picture(ids::kPaint), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecTool), kToolPaint);
  EXPECT_EQ(PictureOf(ids::kErase), "user2up.bmp");
}

TEST_F(LightingPanelTest, KeyClickTogglesExactlyOneLedByte) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.params[kRecUserSlot] = 2;
    m.banks[0][SlotByteOffset(2, 11)] = LedMask(11);  // A lit, same byte as Q
  });
  panel_->Open();
  Frames();
  const auto before = Memory().banks;
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  Settle();
  const std::size_t offset = SlotByteOffset(2, 10);
  const std::uint8_t byte = LedMask(10) | LedMask(11);
  EXPECT_EQ(Traffic(), Framed({Bank(0, static_cast<int>(offset), {byte})}));
  auto after = Memory().banks;
  EXPECT_EQ(after[0][offset], byte);
  after[0][offset] = before[0][offset];
  EXPECT_EQ(after, before) << "no other byte of any bank changed";

  // Print and keypad 7 share one LED: painting one frames both.
  ASSERT_TRUE(panel_->KeyClicked(kPrint));
  Settle();
  EXPECT_EQ(FrameOf(kKeypad7), kGreen);
  // G keys still open their editor; D1 lights LED 0 (Esc's).
  EXPECT_FALSE(panel_->KeyClicked(GKeyButtons().front()));
  ASSERT_TRUE(panel_->KeyClicked(kIdFirstD));
  Settle();
  EXPECT_EQ(FrameOf(kKeyEsc), kGreen);
}

TEST_F(LightingPanelTest, KeyClickOutsidePerKeyEffectDoesNothing) {
  StartPanel(kPanelEffects);
  EXPECT_FALSE(panel_->KeyClicked(kKeyQ)) << "closed: the window opens the editor";
  panel_->Open();
  Frames();
  EXPECT_TRUE(panel_->KeyClicked(kKeyQ)) << "open: the click is the panel's";
  Settle();
  EXPECT_TRUE(Traffic().empty());
  EXPECT_FALSE(buttons_.at(kKeyQ)->IsFrameOn());
  EXPECT_TRUE(said_.empty()) << "the session's refusal is not said";
}

TEST_F(LightingPanelTest, UserModeChangeWritesTheSlotAndRedrawsTheFrames) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.banks[0][SlotByteOffset(0, 0)] = LedMask(0);    // Esc in user mode 1
    m.banks[0][SlotByteOffset(2, 11)] = LedMask(11);  // A in user mode 3
  });
  panel_->Open();
  EXPECT_EQ(FrameOf(kKeyEsc), kGreen);
  Frames();
  Combo(ids::kUserModeList)->setCurrentIndex(2);
  Settle();
  EXPECT_EQ(Traffic(), Framed({Params(kRecUserSlot, {2})}));
  EXPECT_EQ(FrameOf(kKeyEsc), kBlack);
  EXPECT_EQ(FrameOf(kKeyA), kGreen);
}

TEST_F(LightingPanelTest, AllOnAndAllOff) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.params[kRecUserSlot] = 1;
  });
  panel_->Open();
  // Commands, not a choice: neither button stays pressed or selected.
  auto* allOn = qobject_cast<CPngButton*>(panel_->Control(ids::kAllOn));
  auto* allOff = qobject_cast<CPngButton*>(panel_->Control(ids::kAllOff));
  ASSERT_NE(allOn, nullptr);
  ASSERT_NE(allOff, nullptr);
  EXPECT_EQ(allOn->text().toStdString(), LoadLightText("LEDOFF", 0));
  QTest::mouseClick(allOn, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(allOn->IsSelected());
  for (std::size_t i = 0; i < kUserSlotSize; ++i) EXPECT_EQ(BankByte(0, kUserSlotSize + i), 0xFF) << i;
  EXPECT_EQ(BankByte(0, 0), 0) << "other user modes untouched";
  for (const auto& [id, b] : buttons_) EXPECT_EQ(FrameOf(id), kGreen) << id;

  QTest::mouseClick(allOff, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(allOff->IsSelected());
  for (std::size_t i = 0; i < kUserSlotSize; ++i) EXPECT_EQ(BankByte(0, kUserSlotSize + i), 0) << i;
  for (const auto& [id, b] : buttons_) EXPECT_EQ(FrameOf(id), kBlack) << id;
}

TEST_F(LightingPanelTest, ReportRateButtonsFollowTheRecord) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[kRecReportRate] = 2; });
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reportButtons_[static_cast<std::size_t>(i)]->IsSelected(), i == 2) << i;
  panel_->ReportRateClicked(3);
  Settle();
  EXPECT_EQ(Param(kRecReportRate), 3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reportButtons_[static_cast<std::size_t>(i)]->IsSelected(), i == 3) << i;
}

// The keyboard's own lighting key changes its memory and announces it with usage
// 0x0401; the listener's thread arms timer 1051, whose refresh shows the change.
TEST_F(LightingPanelTest, ChangeMadeOnTheKeyboardShowsUp) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[kRecBrightness] = 2; });
  panel_->Open();
  struct Events : CoreEvents {
    LightingPanel* panel;
    void LightingRefresh() override { panel->ArmKeyboardRefresh(); }
  } events;
  events.panel = panel_.get();
  ConsumerListener listener(session_->Link().Backend(), events);
  listener.Start();
  // The listener opens its collection first; a report sent before that is not seen.
  auto* slider = Slider(ids::kBrightness);
  for (int i = 0; i < 100 && slider->Pos() == 2; ++i) {
    if (i % 10 == 0) {
      keyboard_->Edit([](vkbd::FirmwareMemory& m) { m.params[kRecBrightness] = 2; });
      vkbd::PressLightKey(*keyboard_, vkbd::LightKey::BrightnessUp);
    }
    QTest::qWait(50);
  }
  listener.Stop();
  EXPECT_EQ(slider->Pos(), 3);
  EXPECT_EQ(Mirror().brightness, 3);
  EXPECT_FALSE(panel_->RefreshTimerActive()) << "timer 1051 stops itself";
}

// What the window does for a profile button: select, read, close.
TEST_F(LightingPanelTest, ProfileSwitchShowsTheNewProfileAndClosingHidesThePanel) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[RecordOffset(1) + kRecBrightness] = 1; });
  panel_->Open();
  ASSERT_TRUE(ReadPanelOpen(settingsFile_));
  panel_->SelectProfile(1);
  panel_->ReadAll();
  Settle();
  EXPECT_EQ(Mirror().SelectedProfile, 1);
  EXPECT_TRUE(panel_->IsOpen()) << "a read alone leaves the panel open";
  EXPECT_EQ(Slider(ids::kBrightness)->Pos(), 1) << "the new profile's lighting is shown";
  panel_->Close();
  EXPECT_FALSE(ReadPanelOpen(settingsFile_));
  EXPECT_EQ(rebuilds_, 1) << "the keys get their assignment view back";
  EXPECT_EQ(PictureOf(ids::kSwitch), "dengup.bmp");
  EXPECT_FALSE(Shown(ids::kEffectList));
  panel_->SelectProfile(3);  // no such profile: nothing changes
  EXPECT_EQ(panel_->SelectedProfile(), 1);
}

// The keyboard refuses the brightness write (a bad status for the write frame,
// after the lock's claim and the frame's begin): the failure is to be said, and
// the panel reads the keyboard again and shows what it holds.
TEST_F(LightingPanelTest, RefusedWriteLeavesThePanelEqualToTheKeyboard) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[kRecBrightness] = 2; });
  panel_->Open();
  std::string error;
  const auto fault = vkbd::ParseFaultSpec("status:fe@3", &error);
  ASSERT_TRUE(fault) << error;
  keyboard_->AddFault(*fault);
  QTest::keyClick(Slider(ids::kBrightness), Qt::Key_Left);
  Settle();
  EXPECT_EQ(Param(kRecBrightness), 2);
  EXPECT_EQ(Mirror().brightness, 2);
  EXPECT_EQ(Slider(ids::kBrightness)->Pos(), 2);
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_[0].job, SessionJob::kEditLighting);
  EXPECT_EQ(said_[0].code, SessionCode::kRefused);

  // The same for a per-key edit that the keyboard does not take.
  keyboard_->Edit(PerKeyRecord);
  panel_->ReadAll();
  Settle();
  keyboard_->AddFault(*fault);
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  Settle();
  EXPECT_EQ(BankByte(0, SlotByteOffset(0, 10)), 0);
  EXPECT_FALSE(LightIsLit(Mirror(), kKeyQ));
  EXPECT_EQ(FrameOf(kKeyQ), kBlack);
  EXPECT_EQ(said_.size(), 2u);
}

// Edits made while an earlier one is on its way: when that one fails, those
// still waiting for the keyboard are dropped with it (cancelled, not said); one
// failure is said, and the panel shows exactly what the keyboard then holds.
TEST_F(LightingPanelTest, AFailureAmongQueuedEditsIsSaidOnceAndThePanelShowsTheKeyboard) {
  StartPanel(kPanelEffects, PerKeyRecord);
  panel_->Open();
  std::string error;
  const auto fault = vkbd::ParseFaultSpec("noreply:4", &error);  // every attempt of the first claim
  ASSERT_TRUE(fault) << error;
  keyboard_->AddFault(*fault);
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  ASSERT_TRUE(panel_->KeyClicked(kKeyA));
  QTest::mouseClick(panel_->Control(ids::kAllOn), Qt::LeftButton);
  Settle();
  ASSERT_EQ(said_.size(), 1u);
  EXPECT_EQ(said_[0].code, SessionCode::kNoReply);
  EXPECT_EQ(BankByte(0, SlotByteOffset(0, 10)) & LedMask(10), 0) << "the failed click wrote nothing";
  EXPECT_EQ(LightBytesOf(Mirror(), 0).keyMap, Memory().banks[0]);
  for (const int key : {kKeyQ, kKeyA, kKeyEsc})
    EXPECT_EQ(FrameOf(key), LightIsLit(Mirror(), key) ? kGreen : kBlack) << key;
  // The keyboard answers again: the next click is written.
  ASSERT_TRUE(panel_->KeyClicked(kKeyQ));
  Settle();
  EXPECT_EQ(FrameOf(kKeyQ), kGreen);
  EXPECT_EQ(BankByte(0, SlotByteOffset(0, 10)) & LedMask(10), LedMask(10));
  EXPECT_EQ(said_.size(), 1u);
}

TEST_F(LightingPanelTest, UnreadableKeyboardLeavesTheListEmpty) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) { m.params[kRecEffect] = 5; });
  panel_->Open();
  ASSERT_TRUE(Shown(ids::kDirectionFirst));
  keyboard_->Unplug();
  panel_->ReadAll();
  Settle();
  ASSERT_FALSE(results_.empty());
  EXPECT_FALSE(results_.back().Ok());
  EXPECT_EQ(Combo(ids::kEffectList)->count(), 0);
  for (int id : {ids::kBrightness, ids::kSpeed, ids::kDirectionFirst, ids::kPaint}) EXPECT_FALSE(Shown(id)) << id;
}

// Without a writable settings file the flag reads as closed at the next read: the
// panel then shows closed, and the keys are not left framed.
TEST_F(LightingPanelTest, UnwritableSettingsFileClosesThePanelCleanly) {
  StartPanel(kPanelEffects, PerKeyRecord);
  std::filesystem::remove(settingsFile_);
  std::filesystem::create_directory(settingsFile_);  // a folder where the file should be
  panel_->Open();
  ASSERT_TRUE(buttons_.at(kKeyQ)->IsFrameOn());
  panel_->ReadAll();
  Settle();
  std::filesystem::remove(settingsFile_);
  EXPECT_FALSE(panel_->IsOpen());
  EXPECT_EQ(PictureOf(ids::kSwitch), "dengup.bmp");
  EXPECT_FALSE(Shown(ids::kEffectList));
  EXPECT_FALSE(buttons_.at(kKeyQ)->IsFrameOn());
  EXPECT_EQ(rebuilds_, 1);
}

TEST_F(LightingPanelTest, TextsFollowTheLanguage) {
  StartPanel(kPanelEffects);
  auto* label = qobject_cast<ColorStatic*>(panel_->Control(ids::kSwitchLabel));
  EXPECT_EQ(label->text().toStdString(), LoadLightText("Deng", 0));
  panel_->ReloadTexts(1);
  EXPECT_EQ(label->text().toStdString(), LoadLightText("Deng", 1));
  EXPECT_NE(LoadLightText("Deng", 1), LoadLightText("Deng", 0));
  EXPECT_EQ(Combo(ids::kEffectList)->itemText(0).toStdString(), LoadModeText("1", 1));
  EXPECT_EQ(Combo(ids::kUserModeList)->itemText(9).toStdString(), LoadLangText("USER_MODE10", 1));
}

TEST_F(LightingPanelTest, DefaultResetShowsTheDefaultRecord) {
  StartPanel(kPanelEffects, [](vkbd::FirmwareMemory& m) {
    PerKeyRecord(m);
    m.params[kRecBrightness] = 1;
  });
  panel_->Open();
  panel_->ResetDefault();
  Settle();
  EXPECT_EQ(Param(kRecEffect), 1);
  EXPECT_EQ(Combo(ids::kEffectList)->currentData().toInt(), 1);
  EXPECT_EQ(Slider(ids::kBrightness)->Pos(), 4);
  EXPECT_FALSE(Shown(ids::kPaint));
}

}  // namespace
}  // namespace tarvolin::ui

namespace tarvolin::ui {
namespace {

// The colours group shows colours A to E, their toggles and the presets for every
// effect; the option controls no effect shows still write their fields.
TEST_F(LightingPanelTest, ColourAndOptionControlsWriteTheirFields) {
  StartPanel(kPanelEffects);
  panel_->Open();
  struct ColourCase {
    int id;
    std::size_t field;
  };
  const ColourCase colours[] = {{1152, kRecColourA}, {1155, kRecColourA}, {1158, kRecColourA}, {1160, kRecColourC},
                                {1162, kRecColourB}, {1187, kRecColourD}, {1191, kRecColourE}};
  std::uint8_t red = 10;
  for (const ColourCase& c : colours) {
    SCOPED_TRACE(c.id);
    auto* button = qobject_cast<CSkinColorBtn*>(panel_->Control(c.id));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Shown(c.id), c.id != 1155 && c.id != 1158) << "one picker for colour A";
    ++red;
    emit button->ColorChosen(QColor(red, 20, 30));
    Settle();
    EXPECT_EQ(Param(c.field), red);
    EXPECT_EQ(Param(c.field + 1), 20);
    EXPECT_EQ(Param(c.field + 2), 30);
    EXPECT_EQ(FrameOf(kKeyQ), QColor(red, 20, 30)) << "the keys show the chosen colour";
    EXPECT_EQ(button->Color(), QColor(red, 20, 30));
  }

  QTest::mouseClick(Picture(ids::kMulticolour), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecVariant), 1);
  EXPECT_EQ(PictureOf(ids::kMulticolour), "sjsdown.bmp");
  EXPECT_FALSE(buttons_.at(kKeyQ)->IsFrameOn()) << "multicolour clears the frames";
  QTest::mouseClick(Picture(ids::kColourDMulti), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecColourDMulti), 1);
  QTest::mouseClick(Picture(ids::kTriggerGrid), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecTrigger), 1);
  EXPECT_EQ(PictureOf(ids::kTriggerGrid), "sjsdown.bmp");
  EXPECT_EQ(PictureOf(ids::kTriggerSingle), "sjsup.bmp");
  QTest::mouseClick(Picture(ids::kPresetFirst + 2), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Param(kRecPresetColour), 2);
  EXPECT_EQ(PictureOf(ids::kPresetFirst + 2), "lvok.bmp");
  EXPECT_EQ(PictureOf(ids::kPresetFirst), "hong.bmp");
  for (int id : {ids::kMulticolour, ids::kPresetFirst, 1151, 1161, ids::kColourHeading, ids::kColourNote})
    EXPECT_TRUE(Shown(id)) << id;
  for (int id : {ids::kTriggerGrid, ids::kTriggerSingle, 1154, 1176}) EXPECT_FALSE(Shown(id)) << id;
}

}  // namespace
}  // namespace tarvolin::ui
