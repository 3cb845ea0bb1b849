#pragma once
// The window menu of the frameless main window. Without a frame there is no
// window-manager menu to carry "&About...", so the window opens this one itself:
// a right click on its title band, or Alt+Space.
#include <QPoint>

#include <functional>

class QMenu;
class QWidget;

namespace tarvolin::ui {

// The fixed caption of the about entry (no language text: it is the same in every language).
inline constexpr const char* kSystemMenuAboutText = "&About...";

// Pops the menu up at `globalPos` without blocking; it deletes itself when it
// closes. A chosen entry reaches `command` as its command id.
QMenu* PopUpSystemMenu(QWidget* window, QPoint globalPos, std::function<void(int)> command);

}  // namespace tarvolin::ui
