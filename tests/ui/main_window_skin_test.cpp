// The main window as our skin lays it out: every control in its place, none on
// another, and the controls the skin leaves at (1,1) not shown.
#include "support/open_counter.h"
#include "ui/main_window/main_controls.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class MainWindowSkinTest : public WindowTest {};

bool LeftOut(int id) { return id == kIdFacebookLink || id == kIdTwitterLink; }

TEST_F(MainWindowSkinTest, EveryControlHasItsOwnPlaceTheSocialLinksAreLeftOut) {
  Connect();
  std::vector<const CPngButton*> shown;
  for (const MainControl& control : MainControls()) {
    const CPngButton* button = Button(control.id);
    ASSERT_NE(button, nullptr) << control.layoutKey;
    if (LeftOut(control.id)) {
      EXPECT_FALSE(button->isVisible()) << control.layoutKey;
      continue;
    }
    EXPECT_TRUE(button->isVisible()) << control.layoutKey;
    EXPECT_TRUE(window->rect().contains(button->geometry())) << control.layoutKey;
    EXPECT_GT(button->width(), 8) << control.layoutKey;
    for (const CPngButton* other : shown) {
      EXPECT_FALSE(button->geometry().intersects(other->geometry()))
          << control.layoutKey << " lies on control " << ControlIdOf(other);
    }
    shown.push_back(button);
  }
  EXPECT_TRUE(Button(kIdWebLink)->isVisible());
}

TEST_F(MainWindowSkinTest, TheWindowReadsItsSkinFileOnceForAllItsControls) {
  tarvolin::test::OpenCounter opens((tarvolin::test::BinDir() / "Skins" / "Main.ini").string());
  MakeWindow();
  EXPECT_EQ(opens.Take(), 1);
}

TEST_F(MainWindowSkinTest, TheFlipSwitchEnablesTheDKeysItShowsBesideIt) {
  Connect();
  ASSERT_EQ(window->Flip(), 0);
  for (int d = 0; d < kDKeyCount; ++d) EXPECT_FALSE(Button(kIdFirstD + d)->isEnabled()) << d;
  Click(kIdFlip2);
  ASSERT_EQ(window->Flip(), 1);
  for (int d = 0; d < kDKeyCount; ++d) {
    EXPECT_TRUE(Button(kIdFirstD + d)->isEnabled()) << d;
    // A click with the lighting panel closed does nothing: no key editor.
    Click(kIdFirstD + d);
  }
  EXPECT_TRUE(editor.openings.empty());
  Click(kIdFlip1);  // the stored flip back as the other tests expect it
  EXPECT_EQ(window->Flip(), 0);
}

}  // namespace
}  // namespace tarvolin::ui::test
