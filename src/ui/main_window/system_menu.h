#pragma once
// The window menu of the frameless main window. Without a frame there is no
// window-manager menu to carry the about entry, so the window opens this one itself:
// a right click on its title band, or Alt+Space.
#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

namespace tarvolin::ui {

// The language text of the about entry.
inline constexpr const char* kSystemMenuAboutKey = "SYSTEM_MENU_ABOUT";

// Pops the menu up at `globalPos` without blocking, its entries in the language;
// it deletes itself when it closes. A chosen entry reaches `command` as its command id.
QMenu* PopUpSystemMenu(QWidget* window, QPoint globalPos, int languageIndex, std::function<void(int)> command);

}  // namespace tarvolin::ui
