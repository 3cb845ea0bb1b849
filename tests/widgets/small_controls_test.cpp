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
#include "widgets/skin_message.h"

namespace tarvolin {
namespace {

// Collects the skin messages posted to it.
class MessageSink : public QObject {
 public:
  struct Seen {
    int message;
    qintptr w, l;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;

 protected:
  void customEvent(QEvent* e) override {
    if (e->type() == SkinMessageEvent::EventType()) {
      const auto* m = static_cast<SkinMessageEvent*>(e);
      seen.push_back({m->Message(), m->WParam(), m->LParam()});
    }
  }
};

TEST(BitmapSlider, UserMovesPostOneMessagePerPositionProgramMovesNone) {
  MessageSink sink;
  CBitmapSlider slider;
  slider.setGeometry(0, 0, 120, 20);
  slider.SetThumb(test::SolidPicture({20, 20}, Qt::red));
  slider.SetRange(0, 4);
  slider.SetTarget(&sink, 1178);
  slider.SetPos(4);
  EXPECT_EQ(slider.ThumbLeft(4), 100);
  EXPECT_EQ(slider.ThumbLeft(0), 0);
  QCoreApplication::sendPostedEvents(&sink);
  EXPECT_TRUE(sink.seen.empty());

  QTest::keyClick(&slider, Qt::Key_Left);
  QTest::keyClick(&slider, Qt::Key_Left);
  QTest::keyClick(&slider, Qt::Key_Home);
  QTest::keyClick(&slider, Qt::Key_Home);  // already there: nothing
  QCoreApplication::sendPostedEvents(&sink);
  using S = MessageSink::Seen;
  EXPECT_EQ(sink.seen, (std::vector<S>{{kMsgSliderMoved, 1178, 3}, {kMsgSliderMoved, 1178, 2}, {kMsgSliderMoved, 1178, 0}}));

  sink.seen.clear();
  QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(110, 10));
  QCoreApplication::sendPostedEvents(&sink);
  EXPECT_EQ(sink.seen, (std::vector<S>{{kMsgSliderMoved, 1178, 4}}));
  EXPECT_EQ(slider.Pos(), 4);
}

// A screen reader sees a slider with the thumb's position as value; a value it
// sets is a user's move (posted like a key press), and the range bounds it.
TEST(BitmapSlider, ScreenReadersSeeASliderWithItsValue) {
  MessageSink sink;
  CBitmapSlider slider;
  slider.setAccessibleName(QStringLiteral("Brightness"));
  slider.SetRange(0, 4);
  slider.SetTarget(&sink, 1178);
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
  value->setCurrentValue(9);
  EXPECT_EQ(slider.Pos(), 4);
  QCoreApplication::sendPostedEvents(&sink);
  using S = MessageSink::Seen;
  EXPECT_EQ(sink.seen, (std::vector<S>{{kMsgSliderMoved, 1178, 4}}));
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
  EXPECT_EQ(test::PixelOf(button, {50, 4}), QColor(148, 146, 139));
  button.setEnabled(false);
  EXPECT_NE(test::PixelOf(button, {10, 10}), QColor(Qt::blue));
  EXPECT_EQ(button.Palette().size(), 40u);
}

}  // namespace
}  // namespace tarvolin
