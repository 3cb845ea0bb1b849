#pragma once
// What the application profiles window is given by the running program: the
// focus watcher's state, the ids it has seen focused and the running programs.
#include "ui/dialogs/app_rules_dialog.h"

namespace tarvolin::ui {

class AppProfileFollow;

// The follower and `events` outlive the dialog.
AppRulesContext MakeAppRulesContext(AppProfileFollow& follow, CoreEvents& events, const std::string& skinsFolder);

}  // namespace tarvolin::ui
