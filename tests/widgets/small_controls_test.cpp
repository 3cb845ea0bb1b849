/*
 * Exercises three small skin controls without the windows that use them. The slider tests send key
 * presses, a mouse click and an accessibility request and record each PositionChanged signal, so
 * that moves by the user can be told from settings by the program. The colour tests read back
 * palettes and painted pixels.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QMouseEvent>
#include <QTest>

#include <vector>

#include "picture_helpers.h"
#include "widgets/bitmap_slider.h"
#include "widgets/color_static.h"
#include "widgets/skin_color_btn.h"

namespace tarvolin {
namespace {

// The positions a slider told, in order.
struct Moves {
  explicit Moves(CBitmapSlider& slider) {
    // The lambda keeps a pointer to this object and the connection has no receiver to end it. A
    // Moves must therefore not be copied or moved, and has to exist for as long as the slider can
    // still emit.
    QObject::connect(&slider, &CBitmapSlider::PositionChanged, [this](int position) { seen.push_back(position); });
  }
  std::vector<int> seen;
};

TEST(BitmapSlider, UserMovesTellEachPositionProgramMovesNone) {
  CBitmapSlider slider;
  Moves moves(slider);
  slider.setGeometry(0, 0, 120, 20);
  slider.SetThumb(test::SolidPicture({20, 20}, Qt::red));
  slider.SetRange(0, 4);
  slider.SetPos(4);
  // The thumb travels the slider's width less its own, 120 - 20 = 100 pixels, so the last position
  // starts at 100 and the first at 0.
  EXPECT_EQ(slider.ThumbLeft(4), 100);
  EXPECT_EQ(slider.ThumbLeft(0), 0);
  // SetRange and SetPos are the program's own calls and must stay silent, or a window that fills
  // in its slider would seem to be moved by the user.
  EXPECT_TRUE(moves.seen.empty());

  QTest::keyClick(&slider, Qt::Key_Left);
  QTest::keyClick(&slider, Qt::Key_Left);
  QTest::keyClick(&slider, Qt::Key_Home);
  QTest::keyClick(&slider, Qt::Key_Home);  // already there: nothing
  EXPECT_EQ(moves.seen, (std::vector<int>{3, 2, 0}));

  moves.seen.clear();
  // The thumb stands at 0, and x = 110 lies in the area it covers at position 4 (100 to 119). The
  // click must jump there with one signal, without telling the positions between.
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(110, 10));
  EXPECT_EQ(moves.seen, (std::vector<int>{4}));
  EXPECT_EQ(slider.Pos(), 4);
}

// A screen reader sees a slider with the thumb's position as value; a value it
// sets is a user's move (told like a key press), and the range bounds it.
TEST(BitmapSlider, ScreenReadersSeeASliderWithItsValue) {
  CBitmapSlider slider;
  Moves moves(slider);
  slider.setAccessibleName(QStringLiteral("Brightness"));
  slider.SetRange(0, 4);
  slider.SetPos(3);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&slider);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->role(), QAccessible::Slider);
  EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Brightness"));
  EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("3"));
  QAccessibleValueInterface* value = a->valueInterface();
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(value->currentValue().toInt(), 3);
  EXPECT_EQ(value->minimumValue().toInt(), 0);
  EXPECT_EQ(value->maximumValue().toInt(), 4);
  // 9 lies beyond the range and ends up as 4. The signal carries the bounded position, not the
  // requested one.
  value->setCurrentValue(9);
  EXPECT_EQ(slider.Pos(), 4);
  EXPECT_EQ(moves.seen, (std::vector<int>{4}));
}

TEST(ColorStatic, TextColourDefaultsToWhiteAndIsDrawn) {
  ColorStatic label;
  EXPECT_EQ(label.TextColor(), QColor(Qt::white));
  label.SetTextColor(QColor(0xE4, 0xE4, 0xE4));
  EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(0xE4, 0xE4, 0xE4));
  EXPECT_FALSE(label.autoFillBackground());
}

TEST(SkinColorBtn, ShowsTheAutomaticColourWhenNoneIsSet) {
  CSkinColorBtn button;
  button.resize(60, 22);
  button.SetAutomaticColor(Qt::green);
  EXPECT_EQ(button.EffectiveColor(), QColor(Qt::green));
  EXPECT_EQ(test::PixelOf(button, {10, 10}), QColor(Qt::green));
  button.SetColor(Qt::blue);
  EXPECT_EQ(test::PixelOf(button, {10, 10}), QColor(Qt::blue));
  // This pixel lies towards the right edge of the 60 pixel wide button, outside the colour field,
  // so it keeps its grey whichever colour is set.
  EXPECT_EQ(test::PixelOf(button, {50, 4}), QColor(148, 146, 139));
  button.setEnabled(false);
  // Checks only that a disabled button no longer shows its colour at full strength; the exact
  // shade is left open.
  EXPECT_NE(test::PixelOf(button, {10, 10}), QColor(Qt::blue));
  EXPECT_EQ(button.Palette().size(), 40u);
}

}  // namespace
}  // namespace tarvolin
