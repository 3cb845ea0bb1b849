#include "core/app/app_state.h"

#include "core/lang/language.h"

namespace tarvolin {

namespace {

AppState& MakeAppState() {
  static AppState state;
  // The language texts keep their choice in this process's settings key.
  UseLanguageSettingsKey(&state.settingsKey);
  return state;
}

}  // namespace

AppState& GetAppState() {
  static AppState& state = MakeAppState();
  return state;
}

}  // namespace tarvolin
