// The lighting panel inside the main window: the window routes key clicks to it
// while it is open, closes it on a profile button and shows the keyboard's own
// lighting changes. The panel's writes are the session's jobs: a click returns
// while another program holds the keyboard, a failure is said with its reason,
// and a drag sends no more than one write at a time.
#include <QAccessible>
#include <QMouseEvent>
#include <QTest>

#include "core/platform/app_paths.h"
#include "core/keys/key_lists.h"
#include "core/lighting/light_ops.h"
#include "core/lighting/light_settings.h"
#include "core/lighting/user_key_map.h"
#include "core/lang/language.h"
#include "lighting/light_fixture.h"
#include "support/lock_holder.h"
#include "support/qt_wait.h"
#include "ui/common/texts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/lighting/panel_picture.h"
#include "vkbd/fault_plan.h"
#include "vkbd/light_keys.h"
#include "widgets/bitmap_slider.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {


class MainWindowLightingTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    WritePanelOpen(GetAppPaths().settingsFile, false);
    vkbd::FactoryOptions options;
    options.effects = {1, 3, 5, 254};
    keyboard = vkbd::MakeMemoryKeyboard(options);
    PerKeyEffect();
  }
  // The per-key effect, painting, user mode 1 with no key lit.
  void PerKeyEffect() {
    keyboard->Edit([](vkbd::FirmwareMemory& m) {
      m.params[kRecEffect] = 254;
      m.params[kRecTool] = kToolPaint;
      m.params[kRecUserSlot] = 0;
      m.banks[0].fill(0);
    });
  }
  // A keyboard with a lock that another program can hold, shown with the panel open.
  void ConnectWithLock() {
    UseStateFile();
    PerKeyEffect();
    Connect();
    ClickPicture(light_ids::kSwitch);
    ASSERT_TRUE(window->Lighting().IsOpen());
  }
  // A mouse event on the brightness slider's thumb at `position`, as the user's mouse sends it.
  void BrightnessMouse(QEvent::Type type, int position, Qt::MouseButtons held) {
    auto* slider = FindControl<CBitmapSlider>(window.get(), light_ids::kBrightness);
    const QPointF at(slider->ThumbLeft(position) + 4, slider->height() / 2.0);
    QMouseEvent e(type, at, slider->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &e);
  }
  void ClickPicture(int id) {
    auto* p = FindControl<PanelPicture>(window.get(), id);
    ASSERT_NE(p, nullptr) << id;
    QTest::mouseClick(p, Qt::LeftButton);
  }
  std::uint8_t BankByte(std::size_t offset) { return keyboard->Model().Snapshot().banks[0][offset]; }
};

TEST_F(MainWindowLightingTest, OpenPanelKeyClickPaintsAndProfileButtonCloses) {
  Connect();
  ClickPicture(light_ids::kSwitch);
  ASSERT_TRUE(window->Lighting().IsOpen());
  EXPECT_TRUE(FindControl<QWidget>(window.get(), light_ids::kPaint)->isVisible());

  Click(kKeyQ);
  Settle();
  EXPECT_EQ(BankByte(SlotByteOffset(0, 10)), LedMask(10));
  EXPECT_TRUE(editor.openings.empty()) << "the click painted instead of opening the editor";
  EXPECT_TRUE(Button(kKeyQ)->IsFrameOn());
  Click(GKeyButtons()[2]);
  EXPECT_EQ(editor.openings.size(), 1u) << "G keys still open the editor";

  Click(kIdProfile2);
  EXPECT_FALSE(window->Lighting().IsOpen());
  EXPECT_FALSE(ReadPanelOpen(GetAppPaths().settingsFile));
  EXPECT_FALSE(Button(kKeyQ)->IsFrameOn());
  EXPECT_FALSE(FindControl<QWidget>(window.get(), light_ids::kEffectList)->isVisible());
  Click(kKeyQ);
  EXPECT_EQ(editor.openings.size(), 2u) << "closed: the key opens its editor";
}

// A screen reader sees the panel's pictures as check boxes, checked as their
// pictures show, and presses them as a click; the sliders as named sliders.
TEST_F(MainWindowLightingTest, ScreenReadersSeePicturesAsCheckBoxesAndSlidersAsSliders) {
  Connect();
  const int language = GetLanguageIndex();
  auto reader = [this](int id) { return QAccessible::queryAccessibleInterface(FindControl<QWidget>(window.get(), id)); };
  QAccessibleInterface* toggle = reader(light_ids::kSwitch);
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->role(), QAccessible::CheckBox);
  EXPECT_EQ(toggle->text(QAccessible::Name), LightText("Deng", language));
  EXPECT_FALSE(toggle->state().checked);
  ASSERT_NE(toggle->actionInterface(), nullptr);
  toggle->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  ASSERT_EVENTUALLY(window->Lighting().IsOpen(), kWaitMs);
  EXPECT_TRUE(toggle->state().checked);
  // The keyboard's tool is painting.
  EXPECT_TRUE(reader(light_ids::kPaint)->state().checked);
  EXPECT_FALSE(reader(light_ids::kErase)->state().checked);
  EXPECT_EQ(reader(light_ids::kErase)->text(QAccessible::Name), LightText("ToolErase", language));
  QAccessibleInterface* brightness = reader(light_ids::kBrightness);
  EXPECT_EQ(brightness->role(), QAccessible::Slider);
  EXPECT_EQ(brightness->text(QAccessible::Name), LightText("Light", language));
  ASSERT_NE(brightness->valueInterface(), nullptr);
  EXPECT_EQ(brightness->valueInterface()->currentValue().toInt(),
            FindControl<CBitmapSlider>(window.get(), light_ids::kBrightness)->Pos());
}

// A lighting key pressed on the keyboard: usage 0x0401 reaches the window from the
// listener's thread and timer 1051 shows the new brightness.
TEST_F(MainWindowLightingTest, KeyboardsOwnChangeShowsUp) {
  Connect();
  ClickPicture(light_ids::kSwitch);
  auto* slider = FindControl<CBitmapSlider>(window.get(), light_ids::kBrightness);
  ASSERT_NE(slider, nullptr);
  const int before = slider->Pos();
  ASSERT_GT(before, 0);
  vkbd::PressLightKey(*keyboard, vkbd::LightKey::BrightnessDown);
  ASSERT_EVENTUALLY_EQ(slider->Pos(), before - 1, kWaitMs);
}

// Another program holds the keyboard: the click on a key comes back at once, its
// write waiting on the session's worker (the keyboard untouched, the job still
// running while the lock is held). Once the lock goes, what the window says and
// what the keyboard and the panel hold agree: written and silent, or said and unwritten.
TEST_F(MainWindowLightingTest, AKeyClickWhileAnotherProgramHoldsTheKeyboardDoesNotWaitForIt) {
  ConnectWithLock();
  auto holder = std::make_unique<tarvolin::test::LockHolder>(vkbd::EmulatedKeyboardLockPath(state));
  const std::string holderName = holder->Name();
  Click(kKeyQ);
  // Back on this thread with the keyboard still held: the write waits for it.
  EXPECT_TRUE(window->Lighting().Waiting());
  ASSERT_TRUE(tarvolin::test::WaitUntil([&] { return session->Running() != 0; }));
  EXPECT_EQ(BankByte(SlotByteOffset(0, 10)), 0);
  EXPECT_TRUE(window->isVisible());
  holder.reset();
  Settle();
  const bool written = BankByte(SlotByteOffset(0, 10)) == LedMask(10);
  EXPECT_EQ(LightIsLit(session->Lighting(), kKeyQ), written) << "the panel shows what the keyboard holds";
  if (written) {
    EXPECT_TRUE(prompts.messages.empty());
  } else {
    ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_LIGHT_FAILED"});
    EXPECT_TRUE(prompts.texts[0].contains(QString::fromStdString(holderName))) << prompts.texts[0].toStdString();
  }
}

// Another program holds the keyboard for the session's whole wait: the clicks
// made meanwhile give one message, naming the holder, not one each after a wait
// of its own; nothing is written and the panel shows what the keyboard holds.
TEST_F(MainWindowLightingTest, ClicksWhileAnotherProgramHoldsTheKeyboardThroughoutAreSaidOnce) {
  ConnectWithLock();
  const auto before = keyboard->Model().Snapshot();
  tarvolin::test::LockHolder holder(vkbd::EmulatedKeyboardLockPath(state));
  Click(kKeyQ);
  Click(kKeyA);
  QTest::mouseClick(FindControl<QWidget>(window.get(), light_ids::kAllOn), Qt::LeftButton);
  EXPECT_TRUE(prompts.messages.empty()) << "nothing is said while the session waits";
  ASSERT_EVENTUALLY(!window->Lighting().Waiting(), 3 * kWaitMs);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_LIGHT_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(QString::fromStdString(holder.Name()))) << prompts.texts[0].toStdString();
  EXPECT_EQ(keyboard->Model().Snapshot().banks, before.banks);
  EXPECT_FALSE(LightIsLit(session->Lighting(), kKeyQ));
  EXPECT_FALSE(LightIsLit(session->Lighting(), kKeyA));
}

// The keyboard does not answer the write: the failure is said with its reason,
// in the user's language, and the panel then shows what the keyboard holds as
// read again, a change another program made meanwhile included.
TEST_F(MainWindowLightingTest, AWriteWithoutAnswerIsSaidAndThePanelShowsTheKeyboardAsReadAgain) {
  Connect();
  ClickPicture(light_ids::kSwitch);
  auto* slider = FindControl<CBitmapSlider>(window.get(), light_ids::kBrightness);
  ASSERT_EQ(slider->Pos(), 4);
  keyboard->Edit([](vkbd::FirmwareMemory& m) { m.params[kRecBrightness] = 1; });  // another program's change
  std::string error;
  const auto fault = vkbd::ParseFaultSpec("noreply:4", &error);  // every attempt of one exchange
  ASSERT_TRUE(fault) << error;
  keyboard->AddFault(*fault);
  for (const int language : {0, 1}) {
    SCOPED_TRACE(language);
    SetLanguageId(LanguageIds[static_cast<std::size_t>(language)]);
    prompts.messages.clear();
    prompts.texts.clear();
    if (language == 1) {
      keyboard->Edit([](vkbd::FirmwareMemory& m) { m.params[kRecBrightness] = 2; });
      keyboard->AddFault(*fault);
    }
    QTest::keyClick(slider, Qt::Key_Left);
    Settle();
    ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_LIGHT_FAILED"});
    EXPECT_TRUE(prompts.texts[0].contains(Q(LoadLangText("SESSION_WHY_NO_REPLY", language))))
        << prompts.texts[0].toStdString();
    EXPECT_TRUE(prompts.texts[0].startsWith(Q(LoadLangText("SESSION_LIGHT_FAILED", language))))
        << prompts.texts[0].toStdString();
    const int held = language == 0 ? 1 : 2;
    EXPECT_EQ(keyboard->Model().Snapshot().params[kRecBrightness], held);
    EXPECT_EQ(session->Lighting().brightness, held);
    EXPECT_EQ(slider->Pos(), held) << "the slider shows the keyboard as read again";
  }
  SetLanguageId(LanguageIds[0]);
}

// A drag while its first write waits for the keyboard (another program holds it):
// the positions passed meanwhile are not queued; once the first write is done the
// latest one goes, and the drag's last position is what the keyboard holds, one
// entry of the history.
TEST_F(MainWindowLightingTest, ADragSendsOneWriteAtATimeAndItsLastPositionLands) {
  ConnectWithLock();
  auto* slider = FindControl<CBitmapSlider>(window.get(), light_ids::kBrightness);
  ASSERT_EQ(slider->Pos(), 4);
  std::mutex mutex;
  std::vector<int> written;  // the brightness values the keyboard was sent
  keyboard->SetFrameObserver([&](Bytes f) {
    if (f[3] != kCmdWriteParams || (f[5] | (f[6] << 8)) != kRecBrightness) return;
    std::lock_guard lock(mutex);
    written.push_back(f[8]);
  });
  auto holder = std::make_unique<tarvolin::test::LockHolder>(vkbd::EmulatedKeyboardLockPath(state));
  BrightnessMouse(QEvent::MouseButtonPress, 3, Qt::LeftButton);
  for (const int p : {2, 1, 0, 1, 2}) {
    BrightnessMouse(QEvent::MouseMove, p, Qt::LeftButton);
    QTest::qWait(kSliderWriteGapMs + 20);  // each position due for its write
  }
  BrightnessMouse(QEvent::MouseButtonRelease, 2, Qt::NoButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(slider->Pos(), 2) << "the thumb stays where the user left it";
  ASSERT_TRUE(tarvolin::test::WaitUntil([&] { return session->Running() != 0; }))
      << "the first write still waits for the keyboard";
  holder.reset();
  Settle();
  keyboard->SetFrameObserver({});
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(written, (std::vector<int>{3, 2})) << "the first position, then only the latest";
  }
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(keyboard->Model().Snapshot().params[kRecBrightness], 2);
  EXPECT_EQ(session->Lighting().brightness, 2);
  EXPECT_EQ(slider->Pos(), 2);
  // One entry for the whole drag: its undo gives the brightness before it back.
  window->Command(kCmdUndo);
  Settle();
  EXPECT_EQ(keyboard->Model().Snapshot().params[kRecBrightness], 4);
  EXPECT_FALSE(session->NextHistoryLabels(0).canUndo);
}

}  // namespace
}  // namespace tarvolin::ui::test
