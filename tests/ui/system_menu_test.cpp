// The window menu of the frameless main window: a right click on the title band
// or Alt+Space offers "&About...", which opens the one about box.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

#include <algorithm>

#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/dialogs/about_box.h"
#include "support/qt_wait.h"
#include "ui/main_window/system_menu.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

// The tests send the window a context menu event or a key press, pick up the resulting menu as the
// active popup and trigger its about entry. Opening the menu must not block, because ChooseAbout
// runs after the opening call on the same thread. The outcome is judged by the visible about boxes
// and by window->About().
class SystemMenuTest : public WindowTest {
 protected:
  void RightClick(QPoint at) {
    // The event goes straight to the window, even when the point lies over a button.
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, window->mapToGlobal(at));
    QApplication::sendEvent(window.get(), &event);
  }
  static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
  // Chooses the about entry of the open menu.
  static void ChooseAbout() {
    QMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->actions();
    // The entry is found by its text in the current language.
    const auto about = std::find_if(actions.begin(), actions.end(), [](const QAction* a) {
      return a->text() == LangText(kSystemMenuAboutKey, GetLanguageIndex());
    });
    ASSERT_NE(about, actions.end());
    (*about)->trigger();
    // trigger() does not close the popup, and a menu left open could be mistaken for the next one.
    menu->close();
  }
  static int VisibleAboutBoxes() {
    int boxes = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) boxes += qobject_cast<AboutBox*>(w) && w->isVisible();
    return boxes;
  }
};

TEST_F(SystemMenuTest, RightClickOnTheTitleBandOffersAboutTwiceStillOneBox) {
  Connect();
  const QRect close = Button(kIdClose)->geometry();
  // A point 200 pixels left of the close button, at its middle height, lies on the title band.
  const QPoint title(close.left() - 200, close.center().y());
  RightClick(title);
  ChooseAbout();
  ASSERT_TRUE(window->About());
  RightClick(title);
  ChooseAbout();
  EXPECT_EQ(VisibleAboutBoxes(), 1);
  window->About()->close();
  // The box may go only once events are processed, hence the wait.
  ASSERT_EVENTUALLY(!window->About(), kWaitMs);
}

TEST_F(SystemMenuTest, AltSpaceOpensTheMenuARightClickOnTheKeysDoesNot) {
  Connect();
  RightClick(Button(kIdApply)->geometry().center());
  EXPECT_EQ(OpenMenu(), nullptr);
  QTest::keyClick(window.get(), Qt::Key_Space, Qt::AltModifier);
  ChooseAbout();
  EXPECT_EQ(VisibleAboutBoxes(), 1);
  window->About()->close();
  ASSERT_EVENTUALLY(!window->About(), kWaitMs);
}

}  // namespace
}  // namespace tarvolin::ui::test
