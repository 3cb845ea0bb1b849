// The main window as our skin lays it out: every control in its place, none on
// another, and the controls the skin leaves at (1,1) not shown.
#include <QCoreApplication>
#include <QTest>
#include <QEnterEvent>
#include <QLabel>

#include "support/open_counter.h"
#include "ui/main_window/main_controls.h"
#include "widgets/image_sheet.h"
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

// "Report rate" is the heading of its four buttons: centred over them, whatever
// the language makes of its width.
TEST_F(MainWindowSkinTest, TheReportRateHeadingIsCentredOverItsButtons) {
  Connect();
  const auto* heading = FindControl<QLabel>(window.get(), kIdUsbStatic);
  ASSERT_NE(heading, nullptr);
  const QRect first = Button(kReportButtons[0])->geometry();
  const QRect last = Button(kReportButtons[3])->geometry();
  EXPECT_EQ(heading->geometry().left(), first.left());
  EXPECT_EQ(heading->geometry().right(), last.right());
  EXPECT_TRUE(heading->alignment() & Qt::AlignHCenter);
  EXPECT_LT(heading->geometry().bottom(), first.top());
}

// One look for every choice: the chosen profile's caption in the accent colour,
// as the chosen report rate's, never the old blue (hard to read on the dark face).
TEST_F(MainWindowSkinTest, TheChosenProfileIsCaptionedInTheAccentColour) {
  Connect();
  ASSERT_TRUE(Button(kIdProfile1)->IsSelected());
  // Pixels of the caption, inside the frame the selected picture draws.
  const auto count = [](const CPngButton* button, auto test) {
    const QImage image = const_cast<CPngButton*>(button)->grab().toImage();
    const QRect inner = image.rect().adjusted(image.width() / 5, image.height() / 4, -image.width() / 5,
                                              -image.height() / 4);
    int n = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
      for (int x = inner.left(); x <= inner.right(); ++x) n += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return n;
  };
  const auto accent = [](const QColor& c) { return c.red() > 200 && c.green() > 90 && c.green() < 170 && c.blue() < 80; };
  const auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 80; };
  EXPECT_GT(count(Button(kIdProfile1), accent), 10);
  EXPECT_EQ(count(Button(kIdProfile1), blue), 0);
  EXPECT_EQ(count(Button(kIdProfile2), accent), 0);
}

TEST_F(MainWindowSkinTest, TheWindowReadsItsSkinFileOnceForAllItsControls) {
  tarvolin::test::OpenCounter opens((tarvolin::test::BinDir() / "Skins" / "Main.ini").string());
  MakeWindow();
  EXPECT_EQ(opens.Take(), 1);
}

// F1-F4 and D1-D6 are the two halves of one switch: a click on a half chooses
// it (a second click keeps it), and the half in use is drawn as chosen.
TEST_F(MainWindowSkinTest, TheFlipSwitchEnablesTheDKeysItShowsBesideIt) {
  Connect();
  ASSERT_EQ(window->Flip(), 0);
  const auto chosen = [&](int half) {
    return Button(kIdFlip1)->IsSelected() == (half == 0) && Button(kIdFlip2)->IsSelected() == (half == 1);
  };
  EXPECT_TRUE(chosen(0));
  EXPECT_FALSE(Button(kIdFlip1)->TooltipText().isEmpty());
  EXPECT_NE(Button(kIdFlip1)->TooltipText(), Button(kIdFlip2)->TooltipText());
  Click(kIdFlip1);
  ASSERT_EQ(window->Flip(), 0);
  for (int d = 0; d < kDKeyCount; ++d) EXPECT_FALSE(Button(kIdFirstD + d)->isEnabled()) << d;
  Click(kIdFlip2);
  ASSERT_EQ(window->Flip(), 1);
  EXPECT_TRUE(chosen(1));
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

// The main window holds only its buttons' pieces of the four state sheets once it
// is made: drawing it whole, and every button in each of its states, takes no
// sheet back from its file (each would be a decoding).
TEST_F(MainWindowSkinTest, TheStateSheetsKeepOnlyTheButtonsPieces) {
  Connect();
  const ImageSheet* normal = Button(kIdApply)->SheetFor(CPngButton::SheetState::kNormal);
  ASSERT_TRUE(QTest::qWaitFor([&] { return normal->pixmap.isNull(); }, kLetGoAfterMs * 5));
  const int reloads = SharedSheetReloads();
  for (const MainControl& control : MainControls()) {
    CPngButton* button = Button(control.id);
    for (const auto look : {CPngButton::SheetState::kNormal, CPngButton::SheetState::kOver,
                             CPngButton::SheetState::kDown, CPngButton::SheetState::kDisabled}) {
      const ImageSheet* sheet = button->SheetFor(look);
      ASSERT_NE(sheet, nullptr) << control.layoutKey;
      EXPECT_TRUE(sheet->pixmap.isNull()) << control.layoutKey;
    }
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(button, &enter);
    button->grab();
    button->setDown(true);
    button->grab();
    button->setDown(false);
  }
  window->grab();
  EXPECT_EQ(SharedSheetReloads(), reloads);
}

}  // namespace
}  // namespace tarvolin::ui::test
