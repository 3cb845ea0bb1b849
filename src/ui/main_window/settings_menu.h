#pragma once
// The choices the tray menu and the window's menu both offer, made the same way
// in both: "Start with the desktop" (checked while the session would start the
// program) and the language, a submenu with each language named in itself and
// the current one checked. A chosen entry reaches `command` as kCmdAutostart or
// kCmdLanguageFirst + the language index; the entries are the window's shared
// actions of those commands.
#include <QMenu>

#include <array>

#include "ui/main_window/command_actions.h"

namespace tarvolin::ui {

// What the menus show as chosen, asked for each time one opens.
struct MenuChoices {
  int activeProfile = -1;  // the keyboard's hardware profile; -1 without a keyboard
  bool autostart = false;
  int language = 0;
};

inline constexpr int kMenuLanguageCount = 2;  // English, 简体中文

class SettingsEntries {
 public:
  // Adds the entries at the end of `menu`; the language submenu is the menu's.
  SettingsEntries(QMenu& menu, CommandActions& actions);
  // Texts in `languageIndex` and the ticks of `now`; before each showing.
  void Refresh(const MenuChoices& now, int languageIndex);

 private:
  QAction* autostart_;
  QMenu* languages_;
  std::array<QAction*, kMenuLanguageCount> language_{};
};

}  // namespace tarvolin::ui
