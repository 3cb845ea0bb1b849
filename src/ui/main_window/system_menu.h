#pragma once
// The window menu of the frameless main window. Without a frame there is no
// window-manager menu to carry the about entry, so the window opens this one itself:
// a right click on its title band, or Alt+Space.
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace tarvolin::ui {

// The language text of the about entry.
inline constexpr const char* kSystemMenuAboutKey = "SYSTEM_MENU_ABOUT";

// Pops the menu up at `globalPos` without blocking, its entry in the language;
// it deletes itself when it closes. The entry is the window's about action.
QMenu* PopUpSystemMenu(QWidget* window, QPoint globalPos, int languageIndex, QAction& about);

}  // namespace tarvolin::ui
