// The main window used from the keyboard alone: Tab walks every control in
// reading order and Shift+Tab walks back, the arrows move among the keys as they
// lie on the keyboard, and Return or Space on a key opens its editor.
#include <QApplication>

#include <sstream>

#include "core/keys/key_lists.h"
#include "support/qt_wait.h"
#include "widgets/reading_order.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

class KeyboardUseTest : public WindowTest {
 protected:
  void FocusOn(QWidget* start) {
    QApplication::setActiveWindow(window.get());
    start->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), start);
  }
  // The focus as Tab (or Shift+Tab) moves it, until it is back where it began.
  std::vector<QWidget*> Walk(bool backwards) {
    std::vector<QWidget*> seen{QApplication::focusWidget()};
    for (int i = 0; i < 500; ++i) {
      QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                      backwards ? Qt::ShiftModifier : Qt::NoModifier);
      if (QApplication::focusWidget() == seen.front()) break;
      seen.push_back(QApplication::focusWidget());
    }
    return seen;
  }
  // "id@x,y" of each control, for the failure messages.
  std::string Listed(const std::vector<QWidget*>& chain) const {
    std::ostringstream out;
    for (QWidget* w : chain) out << ControlId(w) << '@' << Place(w).x() << ',' << Place(w).y() << ' ';
    return out.str();
  }
  static int ControlId(const QWidget* w) { return w ? w->property("controlId").toInt() : -1; }
  QRect Place(const QWidget* w) const { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); }
  QWidget* Key(KeyCode code) { return Button(*ControlOfKeyCode(code)); }
};

TEST_F(KeyboardUseTest, TabWalksEveryControlInReadingOrderAndShiftTabWalksBack) {
  Connect();
  QApplication::setActiveWindow(window.get());
  const QList<QWidget*> order = ReadingOrder(window.get());
  QWidget* first = nullptr;
  for (QWidget* w : order)
    if (!first && w->isVisible() && w->isEnabled()) first = w;
  ASSERT_NE(first, nullptr);
  first->setFocus(Qt::TabFocusReason);
  const std::vector<QWidget*> chain = Walk(false);
  SCOPED_TRACE("focus chain (control ids): " + Listed(chain));
  // Every key shown, the profile buttons and OK are on it.
  for (const KeyButton& key : MainKeyButtons()) {
    QWidget* b = Button(key.controlId);
    if (b->isVisible() && b->isEnabled()) {
      EXPECT_NE(std::find(chain.begin(), chain.end(), b), chain.end()) << key.controlId;
    }
  }
  for (int id : {kIdProfile1, kIdProfile2, kIdProfile3, kIdOk})
    EXPECT_NE(std::find(chain.begin(), chain.end(), Button(id)), chain.end()) << id;
  // As read: the lines (runs of controls going right) begin each lower than the
  // line before.
  int lineTop = Place(chain.front()).top();
  for (std::size_t i = 1; i < chain.size(); ++i) {
    const QRect a = Place(chain[i - 1]), b = Place(chain[i]);
    if (b.left() > a.left()) continue;
    EXPECT_GT(b.top(), lineTop) << Listed({chain[i - 1], chain[i]});
    lineTop = b.top();
  }
  // Shift+Tab: the same controls the other way round.
  std::vector<QWidget*> back = Walk(true);
  std::reverse(back.begin() + 1, back.end());
  EXPECT_EQ(back, chain) << Listed(back);
}

TEST_F(KeyboardUseTest, ArrowsMoveAmongTheKeysAsTheyLie) {
  Connect();
  FocusOn(Key(0x1E));  // A
  const struct {
    Qt::Key arrow;
    KeyCode reached;
  } steps[] = {{Qt::Key_Up, 0x10},     // Q
               {Qt::Key_Right, 0x11},  // W
               {Qt::Key_Down, 0x1F},   // S
               {Qt::Key_Left, 0x1E},   // A
               {Qt::Key_Down, 0x2C}};  // Z
  for (const auto& step : steps) {
    QTest::keyClick(QApplication::focusWidget(), step.arrow);
    EXPECT_EQ(QApplication::focusWidget(), Key(step.reached)) << step.arrow << " to " << ControlId(Key(step.reached))
                                                              << ", at " << ControlId(QApplication::focusWidget());
  }
  // The profile buttons are a group of their own.
  Button(kIdProfile1)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(QApplication::focusWidget(), Button(kIdProfile2));
}

TEST_F(KeyboardUseTest, ReturnOrSpaceOnAKeyOpensItsEditorEscapeDoesNothing) {
  Connect();
  FocusOn(Button(CapsButton()));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(editor.openings.empty());
  EXPECT_TRUE(window->isVisible());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(ControlId(QApplication::focusWidget()), CapsButton());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  const std::vector<FakeKeyEditor::Opening> expected(2, {kCapsLock, CapsButton(), false});
  EXPECT_EQ(editor.openings, expected);
}

}  // namespace
}  // namespace tarvolin::ui::test
