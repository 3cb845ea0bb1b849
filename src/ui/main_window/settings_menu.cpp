/*
 * Hangs the shared autostart and language actions into a menu and sets their texts and ticks. The
 * constructor leaves the submenu untitled, so a Refresh has to follow before it shows. Menus share
 * the action objects, so a tick set through one instance shows in the others.
 */
#include "ui/main_window/settings_menu.h"

#include <QActionGroup>

#include "ui/common/control_ids.h"
#include "ui/common/texts.h"

namespace tarvolin::ui {

namespace {
constexpr const char* kLanguageNames[kMenuLanguageCount] = {"MENU_LANGUAGE_0", "MENU_LANGUAGE_1"};
}

SettingsEntries::SettingsEntries(QMenu& menu, CommandActions& actions)
    : autostart_(actions.Action(kCmdAutostart)), languages_(menu.addMenu(QString())) {
  // The submenu is already in the menu, so inserting before its menu action puts autostart above
  // it.
  menu.insertAction(languages_->menuAction(), autostart_);
  autostart_->setCheckable(true);
  for (int i = 0; i < kMenuLanguageCount; ++i) {
    QAction* action = actions.Action(kCmdLanguageFirst + i);
    action->setCheckable(true);
    languages_->addAction(action);
    language_[static_cast<std::size_t>(i)] = action;
  }
  // One language is chosen at a time, in every menu that shows them.
  if (!language_[0]->actionGroup()) {
    // Owned by the actions, the group outlives a menu made for one showing; later instances find
    // it and add none.
    auto* group = new QActionGroup(&actions);
    for (QAction* action : language_) group->addAction(action);
  }
}

void SettingsEntries::Refresh(const MenuChoices& now, int languageIndex) {
  autostart_->setText(LangText("MENU_AUTOSTART", languageIndex));
  autostart_->setChecked(now.autostart);
  languages_->setTitle(LangText("MENU_LANGUAGE", languageIndex));
  for (int i = 0; i < kMenuLanguageCount; ++i) {
    QAction* action = language_[static_cast<std::size_t>(i)];
    action->setText(LangText(kLanguageNames[i], languageIndex));
    action->setChecked(now.language == i);
  }
}

}  // namespace tarvolin::ui
