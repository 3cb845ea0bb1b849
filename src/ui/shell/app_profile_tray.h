#pragma once
// What the tray shows of the profile that follows the application: a menu item
// that turns following on and off, the notice on each switch (a user setting)
// and, while a switch waits, why, in the tooltip.
#include <QString>

#include <functional>

#include "core/app/profile_follow.h"

namespace tarvolin::ui {

class AppProfileFollow;
class TrayIcon;

// Adds the items below the tray menu's own: the application profiles window
// (`openRules`) and the on/off switch.
void AddAppProfileMenuItem(TrayIcon& tray, AppProfileFollow& follow, std::function<void()> openRules);
// "Profile 2 — firefox": profiles are counted from 1 in the window.
QString AppProfileNotice(const SwitchDecision& decision, int languageIndex);
// The tray tooltip: the program's own, and the waiting switch with its reason.
QString AppProfileTooltip(const SwitchDecision& waiting, int languageIndex);

}  // namespace tarvolin::ui
