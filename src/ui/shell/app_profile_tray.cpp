/*
 * Builds the tray menu's entries for application profiles and the texts of the notice and the
 * tooltip. The menu keeps no copy of the settings: it reads them when it opens and again on a
 * click, then writes them and has the follower decide anew. The two text functions work only from
 * the decision and language they are given.
 */
#include "ui/shell/app_profile_tray.h"

#include <QAction>
#include <QMenu>

#include "core/app/app_profile_rules.h"
#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"
#include "ui/shell/app_profile_follow.h"

namespace tarvolin::ui {

namespace {

// Gives the text key for a wait reason, or null for kNone, in which case the tooltip adds no line.
// Without a default label the compiler can warn when a new reason is not handled here.
const char* WaitTextKey(SwitchWait wait) {
  switch (wait) {
    case SwitchWait::kEditorOpen: return "APP_PROFILE_WAIT_EDITOR";
    case SwitchWait::kProfileManagerOpen: return "APP_PROFILE_WAIT_MANAGER";
    case SwitchWait::kApplyRunning: return "APP_PROFILE_WAIT_APPLY";
    case SwitchWait::kUnappliedEdits: return "APP_PROFILE_WAIT_EDITS";
    case SwitchWait::kKeyboardAway: return "APP_PROFILE_WAIT_AWAY";
    case SwitchWait::kNone: break;
  }
  return nullptr;
}

}  // namespace

void AddAppProfileMenuItem(TrayIcon& tray, AppProfileFollow& follow, std::function<void()> openRules) {
  QMenu* menu = tray.Menu();
  menu->addSeparator();
  QAction* rules = menu->addAction(QString());
  QObject::connect(rules, &QAction::triggered, rules, [open = std::move(openRules)] { open(); });
  QAction* item = menu->addAction(QString());
  item->setCheckable(true);
  // Texts and tick are read when the menu opens: the language or the settings
  // may have changed since (tarvolinctl app-profile on|off).
  QObject::connect(menu, &QMenu::aboutToShow, item, [item, rules] {
    rules->setText(LangText("APP_RULES_OPEN", GetLanguageIndex()));
    item->setText(LangText("APP_PROFILE_MENU", GetLanguageIndex()));
    item->setChecked(ReadAppProfileSettings().enabled);
  });
  // Connected to triggered, not toggled: setChecked above emits toggled, so merely opening the
  // menu would otherwise write the settings. `follow` is held by reference and must outlive the
  // item's use.
  QObject::connect(item, &QAction::triggered, item, [&follow](bool on) {
    std::optional<std::string> error;
    auto settings = ReadAppProfileSettings(&error);
    if (error) return;  // rules that cannot be read are left as the user wrote them
    settings.enabled = on;
    // If the write fails the follower is not told, and the tick is read from the store again the
    // next time the menu opens.
    if (WriteAppProfileSettings(settings)) follow.SettingsChanged();
  });
}

QString AppProfileNotice(const SwitchDecision& decision, int languageIndex) {
  // Profiles count from 0 inside the program: decision.profile 1 is shown as "2".
  QString text = LangText("APP_PROFILE_NOTICE", languageIndex) + QStringLiteral(" %1").arg(decision.profile + 1);
  if (!decision.appId.empty()) text += QStringLiteral(" — ") + QString::fromStdString(decision.appId);
  return text;
}

QString AppProfileTooltip(const SwitchDecision& waiting, int languageIndex) {
  QString text = LangText("KEYBOARD_TRAY_DESC", languageIndex);
  // Both conditions are needed, because the decision that ends a wait also comes through here and
  // must give back the plain tooltip.
  if (const char* key = WaitTextKey(waiting.wait); key && waiting.action == SwitchAction::kWait) {
    text += QStringLiteral("\n") + LangText("APP_PROFILE_WAITING", languageIndex) + LangText(key, languageIndex);
  }
  return text;
}

}  // namespace tarvolin::ui
