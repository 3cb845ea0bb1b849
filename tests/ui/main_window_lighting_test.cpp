// The lighting panel inside the main window: the window routes key clicks to it
// while it is open, closes it on a profile button and shows the keyboard's own
// lighting changes.
#include <QAccessible>
#include <QTest>

#include "core/platform/app_paths.h"
#include "core/keys/key_lists.h"
#include "core/lighting/light_ops.h"
#include "core/lighting/light_settings.h"
#include "core/lighting/user_key_map.h"
#include "core/lang/language.h"
#include "lighting/light_fixture.h"
#include "support/qt_wait.h"
#include "ui/common/texts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/lighting/panel_picture.h"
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
    keyboard->Edit([](vkbd::FirmwareMemory& m) {
      m.params[kRecEffect] = 254;
      m.params[kRecTool] = kToolPaint;
      m.params[kRecUserSlot] = 0;
      m.banks[0].fill(0);
    });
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

}  // namespace
}  // namespace tarvolin::ui::test
