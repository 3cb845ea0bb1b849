/*
 * Drives CPngButton through its setters, sent events and real key presses, and checks what it
 * draws and reports. Most tests build sheets with MakeImageSheet, hand the button pointers to
 * them, and read single pixels of a grab to learn which sheet was drawn and from which place. The
 * state priority is tested as a table; the other tests take one feature each, such as the frame,
 * the focus, the caption, the tooltip or the accessible name. Since CurrentSheet changes only with
 * a paint, its checks come after a grab or after the event loop has run.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include "picture_helpers.h"
#include "support/qt_wait.h"
#include "widgets/image_sheet.h"
#include "widgets/png_button.h"
#include "widgets/skin_style.h"

namespace tarvolin {
namespace {

using test::PixelOf;
using test::SolidPicture;
using State = CPngButton::SheetState;

// Sheets for this client size measure 300 x 200, the client plus 100 each way, so the 400 x 400
// pictures below are cut down and the buttons placed on them lie well inside.
const QSize kClient(200, 100);

// One plain colour per state, so a single pixel tells which sheet was drawn. Buttons refer to
// these sheets by address: declare a Sheets before the buttons that use it, so that it is
// destroyed after them.
struct Sheets {
  ImageSheet normal = MakeImageSheet(SolidPicture({400, 400}, Qt::white), kClient);
  ImageSheet over = MakeImageSheet(SolidPicture({400, 400}, Qt::yellow), kClient);
  ImageSheet down = MakeImageSheet(SolidPicture({400, 400}, Qt::red), kClient);
  ImageSheet disabled = MakeImageSheet(SolidPicture({400, 400}, Qt::gray), kClient);
  ImageSheet selected = MakeImageSheet(SolidPicture({400, 400}, Qt::blue), kClient);
  ImageSheet checkOff = MakeImageSheet(SolidPicture({400, 400}, Qt::darkGreen), kClient);
  ImageSheet checkOn = MakeImageSheet(SolidPicture({400, 400}, Qt::green), kClient);
};

// Sends the enter event straight to the button, so hovering does not depend on where the real
// pointer is. sendEvent delivers at once, and the state can be read right after.
void Hover(CPngButton& b) {
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QCoreApplication::sendEvent(&b, &enter);
}

// The flags are applied to a fresh button. The last two fields are the state that must win and the
// colour of its sheet, which have to agree with Sheets.
struct StateCase {
  const char* name;
  bool enabled, checkMode, checked, down, hover, selected;
  State expected;
  QColor pixel;
};

// Together the rows fix the order: disabled, check mode, pressed, hover, selected, normal. For
// example, "check mode off" is pressed, hovered and selected at once and still gives kCheckOff,
// while "disabled+check" gives kDisabled.
TEST(PngButton, StatePriorityPicksTheFirstRuleThatApplies) {
  const StateCase cases[] = {
      {"plain", true, false, false, false, false, false, State::kNormal, Qt::white},
      {"selected", true, false, false, false, false, true, State::kSelected, Qt::blue},
      {"hover beats selected", true, false, false, false, true, true, State::kOver, Qt::yellow},
      {"pressed+hover+selected", true, false, false, true, true, true, State::kDown, Qt::red},
      {"check mode off", true, true, false, true, true, true, State::kCheckOff, Qt::darkGreen},
      {"check mode on", true, true, true, false, false, false, State::kCheckOn, Qt::green},
      {"disabled+check", false, true, true, false, false, true, State::kDisabled, Qt::gray},
      {"disabled+selected", false, false, false, false, false, true, State::kDisabled, Qt::gray},
  };
  Sheets s;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPngButton b;
    b.setGeometry(20, 20, 30, 20);
    b.SetImagesAt(20, 20, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
    if (c.checkMode) b.SetCheckImages(&s.checkOff, &s.checkOn, true, c.checked);
    b.setEnabled(c.enabled);
    if (c.hover) Hover(b);
    b.setDown(c.down);
    b.SetSelected(c.selected, false);
    EXPECT_EQ(b.ChooseState(), c.expected);
    EXPECT_EQ(PixelOf(b, {15, 10}), c.pixel);
    // Has to follow the grab inside PixelOf: that paint is what makes the chosen sheet the current
    // one.
    EXPECT_EQ(b.CurrentSheet(), b.SheetFor(c.expected));
  }
}

TEST(PngButton, CopiesFromOnePixelUpAndLeftOfItsSheetPosition) {
  QImage picture(400, 400, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  // One pixel up and left of the sheet position (100, 50) used below. Button pixel (0, 0) must
  // show it, and (1, 1) then comes from (100, 50), which is blue.
  picture.setPixelColor(99, 49, Qt::red);
  const ImageSheet sheet = MakeImageSheet(QPixmap::fromImage(picture), kClient);
  CPngButton b;
  b.setGeometry(100, 50, 10, 10);
  b.SetImagesAt(100, 50, &sheet, &sheet, &sheet, &sheet, &sheet);
  EXPECT_EQ(b.SheetPosition(), QPoint(100, 50));
  EXPECT_EQ(PixelOf(b, {0, 0}), QColor(Qt::red));
  EXPECT_EQ(PixelOf(b, {1, 1}), QColor(Qt::blue));
}

TEST(PngButton, DoubleSizeSheetKeepsLogicalPlaces) {
  // A HiDPI picture: logical pixel (99, 49) is the 2 x 2 block at (198, 98).
  QImage picture(800, 800, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  for (int y = 98; y < 100; ++y)
    for (int x = 198; x < 200; ++x) picture.setPixelColor(x, y, Qt::red);
  QPixmap twice = QPixmap::fromImage(picture);
  twice.setDevicePixelRatio(2.0);
  const ImageSheet sheet = MakeImageSheet(twice, kClient);
  // The 800 pixels are 400 logical ones at ratio 2, and the sheet is cut to 300 x 200 logical
  // pixels, just as a plain picture would be.
  EXPECT_EQ(sheet.pixmap.deviceIndependentSize().toSize(), kClient + QSize(100, 100));
  CPngButton b;
  b.setGeometry(100, 50, 10, 10);
  b.SetImagesAt(100, 50, &sheet, &sheet, &sheet, &sheet, &sheet);
  EXPECT_EQ(PixelOf(b, {0, 0}), QColor(Qt::red));
  EXPECT_EQ(PixelOf(b, {1, 1}), QColor(Qt::blue));
}

TEST(PngButton, SheetIsClientPlusHundredHoldingTheTopLeftSquare) {
  QImage picture(700, 700, QImage::Format_RGB32);
  picture.fill(Qt::blue);
  picture.setPixelColor(499, 399, Qt::red);  // last pixel inside the sheet
  picture.setPixelColor(10, 20, Qt::green);
  const ImageSheet sheet = MakeImageSheet(QPixmap::fromImage(picture), QSize(400, 300));
  ASSERT_EQ(sheet.pixmap.size(), QSize(500, 400));
  const QImage got = sheet.pixmap.toImage();
  EXPECT_EQ(got.pixelColor(499, 399), QColor(Qt::red));
  EXPECT_EQ(got.pixelColor(10, 20), QColor(Qt::green));
  EXPECT_EQ(got.pixelColor(0, 0), QColor(Qt::blue));

  // A smaller picture is shared, not copied, and a button beyond it draws
  // nothing of it, across the picture's edge or wholly outside.
  const QPixmap smallPicture = SolidPicture({100, 100}, Qt::blue);
  const ImageSheet small = MakeImageSheet(smallPicture, QSize(400, 300));
  // Equal cache keys mean that both pixmaps share the same data.
  EXPECT_EQ(small.pixmap.cacheKey(), smallPicture.cacheKey());
  for (const QPoint at : {QPoint(95, 95), QPoint(200, 200)}) {
    SCOPED_TRACE(at.x());
    CPngButton b;
    b.setGeometry(QRect(at, QSize(10, 10)));
    // Adding 1 cancels the one-pixel shift, so button pixel (0, 0) shows sheet pixel `at`. For
    // (95, 95) that is inside the 100 x 100 picture, while button pixel (9, 9) falls on (104,
    // 104), beyond it. For (200, 200) both lie outside.
    b.SetImagesAt(at.x() + 1, at.y() + 1, &small, &small, &small, &small, &small);
    EXPECT_EQ(PixelOf(b, {0, 0}) == QColor(Qt::blue), at.x() < 100);
    EXPECT_NE(PixelOf(b, {9, 9}), QColor(Qt::blue));
  }
  // A null picture still gives a sheet that can be read, with a fully transparent first pixel.
  EXPECT_TRUE(MakeImageSheet(QPixmap(), QSize(400, 300)).pixmap.toImage().pixelColor(0, 0).alpha() == 0);
}

TEST(PngButton, FrameLiesOverThePictureAndGoesAwayWhenSwitchedOff) {
  Sheets s;
  CPngButton b;
  b.setGeometry(20, 20, 30, 20);
  b.SetImagesAt(20, 20, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
  b.SetFrame(Qt::green, true);
  EXPECT_TRUE(b.IsFrameOn());
  EXPECT_EQ(PixelOf(b, {1, 1}), QColor(Qt::green));
  // The button is 30 x 20, so its last pixel is (29, 19); the frame has to reach one pixel in from
  // each corner tested.
  EXPECT_EQ(PixelOf(b, {28, 18}), QColor(Qt::green));
  EXPECT_EQ(PixelOf(b, {15, 10}), QColor(Qt::white));  // inside: the picture
  b.SetFrame(Qt::green, false);
  EXPECT_EQ(PixelOf(b, {1, 1}), QColor(Qt::white));
}

// Tab reaches a button (a click does not take the focus); the focus shows as a
// frame in the skin's accent colour, and Return or Enter press the button as
// Space does: down on the press, the click on the release.
TEST(PngButton, FocusShowsTheSkinsFrameAndReturnPressesTheButton) {
  Sheets s;
  QWidget window;
  window.resize(100, 80);
  auto* b = new CPngButton(&window);
  auto* other = new CPngButton(&window);
  other->setGeometry(60, 20, 30, 20);
  b->setGeometry(20, 20, 30, 20);
  b->SetImagesAt(20, 20, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
  window.show();
  QApplication::setActiveWindow(&window);  // gives the first button the focus, unframed
  EXPECT_EQ(b->focusPolicy(), Qt::TabFocus);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_EQ(PixelOf(*b, {1, 1}), QColor(Qt::white));
  // The focus must leave b first. setFocus does nothing on a widget that already has the focus, so
  // the Tab reason would never reach it and no frame would appear.
  other->setFocus(Qt::TabFocusReason);
  b->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(b->hasFocus());
  EXPECT_EQ(PixelOf(*b, {1, 1}), SkinFocusColour());
  EXPECT_EQ(PixelOf(*b, {28, 18}), SkinFocusColour());
  EXPECT_EQ(PixelOf(*b, {15, 10}), QColor(Qt::white));  // inside: the picture
  QSignalSpy clicks(b, &QAbstractButton::clicked);
  int expected = 0;
  for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyPress(b, key);
    EXPECT_TRUE(b->isDown()) << key;
    EXPECT_EQ(clicks.count(), expected) << key;
    QTest::keyRelease(b, key);
    // The macro evaluates ++expected once, so the count carries over to the next key and stands at
    // 3 after the loop.
    EXPECT_EQ(clicks.count(), ++expected) << key;
  }
  QTest::keyClick(b, Qt::Key_Return, Qt::ControlModifier);  // not the button's
  EXPECT_EQ(clicks.count(), expected);
  other->setFocus(Qt::TabFocusReason);  // Tab goes on: the frame goes with it
  ASSERT_FALSE(b->hasFocus());
  ASSERT_TRUE(other->hasFocus());
  EXPECT_EQ(PixelOf(*b, {1, 1}), QColor(Qt::white));
}

TEST(PngButton, CaptionWeightFollowsTheSlantFlagAndOffsetsMoveTheTextBox) {
  CPngButton b;
  b.setGeometry(0, 0, 80, 30);
  EXPECT_EQ(b.CaptionFont().weight(), CPngButton::kWeightNormal);
  EXPECT_EQ(b.CaptionFont().family(), QStringLiteral("Tahoma Unicode MS"));
  EXPECT_EQ(b.CaptionFont().pointSize(), 8);
  b.SetTextAngle(0, true);
  EXPECT_EQ(b.CaptionFont().weight(), CPngButton::kWeightSlanted);
  b.SetTextAngle(0, false);
  // The plain number also pins the value of kWeightNormal, which the button had before the flag
  // was set.
  EXPECT_EQ(b.CaptionFont().weight(), 400);
  b.SetTextOffsets(3, -4, 2, -1);
  // The offsets are added to the left, right, top and bottom edges in that order. An 80 x 30
  // button ends at (79, 29), so the box runs from (3, 2) to (75, 28).
  EXPECT_EQ(b.TextRect(), QRect(QPoint(3, 2), QPoint(79 - 4, 29 - 1)));
}

TEST(PngButton, CaptionIsDrawnInTheColourOfTheState) {
  Sheets s;
  CPngButton b;
  b.setGeometry(0, 0, 120, 40);
  b.SetImagesAt(0, 0, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
  CPngButton::TextStyle style;
  style.showText = true;
  style.pointSize = 20;
  style.normal = Qt::black;
  style.selected = Qt::magenta;
  b.SetTextStyle(style);
  b.SetCaption(QStringLiteral("MMMM"));
  // Counts exact matches only. Smoothed letter edges blend with the sheet and do not count, so the
  // checks ask for more than 20 pixels and not for a fixed number.
  auto countColour = [&](const QColor& c) {
    const QImage img = b.grab().toImage();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  };
  EXPECT_GT(countColour(Qt::black), 20);
  b.SetSelected(true, true);
  EXPECT_EQ(countColour(Qt::black), 0);
  EXPECT_GT(countColour(Qt::magenta), 20);
}

TEST(PngButton, EmptyTooltipTextChangesNothing) {
  CPngButton b;
  b.SetTooltipText(QStringLiteral("Close"), true);
  // The flag is ignored together with the empty text: the tip stays active although false is
  // passed. With a real text, as further down, both are taken.
  b.SetTooltipText(QString(), false);
  EXPECT_EQ(b.TooltipText(), QStringLiteral("Close"));
  EXPECT_TRUE(b.TooltipActive());
  b.SetTooltipText(QStringLiteral("Schließen"), false);
  EXPECT_EQ(b.TooltipText(), QStringLiteral("Schließen"));
  EXPECT_FALSE(b.TooltipActive());
}

TEST(PngButton, DoubleClickCountsAsTwoClicks) {
  CPngButton b;
  b.setGeometry(0, 0, 40, 20);
  b.show();
  QSignalSpy clicks(&b, &QAbstractButton::clicked);
  const QPointF at(10, 10);
  auto send = [&](QEvent::Type type) {
    QMouseEvent e(type, at, b.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&b, &e);
  };
  send(QEvent::MouseButtonPress);
  send(QEvent::MouseButtonRelease);
  // Qt sends the second press of a double click as this event in place of a press, so the button
  // must go down on it too, or the second release would give no click.
  send(QEvent::MouseButtonDblClick);
  send(QEvent::MouseButtonRelease);
  EXPECT_EQ(clicks.count(), 2);
}

TEST(PngButton, SelectedWithoutDrawingShowsOnlyAtTheNextDrawing) {
  Sheets s;
  CPngButton b;
  b.setGeometry(0, 0, 40, 20);
  b.SetImagesAt(5, 5, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
  b.move(400, 400);  // away from the pointer, which would make it hover
  b.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&b));
  b.Redraw();
  // Waits for the first paint, so that the later checks start from a known current sheet.
  ASSERT_EVENTUALLY(b.CurrentSheet() == &s.normal, 2000);
  QTest::qWait(100);  // the paints of showing the window are all done
  b.SetSelected(true, false);
  QTest::qWait(100);  // a paint asked for would have come by now
  EXPECT_EQ(b.CurrentSheet(), &s.normal);
  // A drawing is asked for, and comes when the event loop does: one paint for
  // however many buttons changed meanwhile.
  b.Redraw();
  // No event loop has run since Redraw, so the paint is still pending and the old sheet is
  // current.
  EXPECT_EQ(b.CurrentSheet(), &s.normal);
  ASSERT_EVENTUALLY(b.CurrentSheet() == &s.selected, 2000);
}

TEST(PngButton, DrawCallbackHearsWhetherTheNormalSheetWasUsed) {
  Sheets s;
  CPngButton b;
  b.setGeometry(0, 0, 40, 20);
  b.SetImagesAt(5, 5, &s.normal, &s.over, &s.down, &s.disabled, &s.selected);
  std::vector<bool> calls;
  b.SetDrawCallback([&](CPngButton&, bool isNormal) { calls.push_back(isNormal); });
  b.grab();
  b.SetSelected(true, false);
  b.grab();
  // Exactly one call per grab: true for the normal sheet, then false for the selected one.
  // SetSelected without drawing adds no call of its own.
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

// Name: caption, else the printed key name, else the tip; the tip is the
// description whenever it is not the name.
TEST(PngButton, AccessibleNameIsCaptionThenKeyNameThenTooltip) {
  CPngButton b;
  b.SetTooltipText(QStringLiteral("Help"), true);
  EXPECT_EQ(b.accessibleName(), QStringLiteral("Help"));
  EXPECT_EQ(b.accessibleDescription(), QString());
  b.SetKeyName(QStringLiteral("Caps Lock"));
  EXPECT_EQ(b.accessibleName(), QStringLiteral("Caps Lock"));
  EXPECT_EQ(b.accessibleDescription(), QStringLiteral("Help"));
  b.SetCaption(QStringLiteral("应用"));
  EXPECT_EQ(b.accessibleName(), QStringLiteral("应用"));
  EXPECT_EQ(b.accessibleDescription(), QStringLiteral("Help"));
  // The caption stays the name, so a new tip has to replace the description alone.
  b.SetTooltipText(QStringLiteral("Ctrl (key: A)"), true);
  EXPECT_EQ(b.accessibleDescription(), QStringLiteral("Ctrl (key: A)"));
}

}  // namespace
}  // namespace tarvolin
