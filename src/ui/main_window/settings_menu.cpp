#include "ui/main_window/settings_menu.h"

#include <QActionGroup>

#include "ui/common/control_ids.h"
#include "ui/common/texts.h"

namespace tarvolin::ui {

namespace {
constexpr const char* kLanguageNames[kMenuLanguageCount] = {"MENU_LANGUAGE_0", "MENU_LANGUAGE_1"};
}

SettingsEntries::SettingsEntries(QMenu& menu, const std::function<void(int)>& command)
    : autostart_(menu.addAction(QString(), &menu, [command] { command(kCmdAutostart); })),
      languages_(menu.addMenu(QString())) {
  autostart_->setData(kCmdAutostart);
  autostart_->setCheckable(true);
  auto* group = new QActionGroup(languages_);
  for (int i = 0; i < kMenuLanguageCount; ++i) {
    const int id = kCmdLanguageFirst + i;
    QAction* action = languages_->addAction(QString(), &menu, [command, id] { command(id); });
    action->setData(id);
    action->setCheckable(true);
    group->addAction(action);
    language_[static_cast<std::size_t>(i)] = action;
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
