/*
 * Connects the application profiles window to the follower through callbacks, so that the window
 * gets current values each time it asks. They hold `follow` by reference.
 */
#include "ui/shell/app_rules_launch.h"

#include <unistd.h>

#include <algorithm>

#include "core/lang/language.h"
#include "focus/running_programs.h"
#include "ui/shell/app_profile_follow.h"

namespace tarvolin::ui {

AppRulesContext MakeAppRulesContext(AppProfileFollow& follow, CoreEvents& events, const std::string& skinsFolder) {
  AppRulesContext context{skinsFolder, events, GetLanguageIndex, {}, {}, {}};
  context.watch = [&follow] { return FocusWatchState{follow.Backend(), follow.Problem(), follow.Hint()}; };
  // Focused ids come first, latest in front, then running programs not yet listed: seen {firefox}
  // and running {bash, firefox, bash} give {firefox, bash}.
  context.candidates = [&follow] {
    std::vector<std::string> ids = follow.SeenIds();
    for (auto& name : focus::RunningProgramNames(::getuid())) {
      if (std::find(ids.begin(), ids.end(), name) == ids.end()) ids.push_back(std::move(name));
    }
    return ids;
  };
  // The store's folder is watched as well; this takes the change in at once.
  context.changed = [&follow] { follow.SettingsChanged(); };
  return context;
}

}  // namespace tarvolin::ui
