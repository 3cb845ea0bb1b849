#pragma once
// Process-wide state of a running copy.
#include <atomic>
#include <optional>

#include "core/platform/settings_store.h"

namespace tarvolin {

class CoreEvents;

struct AppState {
  // Set by "/Start", and by the presence watch after its first pass; while clear
  // the first detection of the keyboard shows the main window.
  std::atomic<bool> startQuiet{false};
  // The front end that receives the main window's messages, once it exists.
  std::atomic<CoreEvents*> mainWindow{nullptr};
  // The settings key ("Software\NB6402"), opened at start; nothing when it could
  // not be opened or created. Set before any other thread starts.
  std::optional<SettingsKey> settingsKey;
};

AppState& GetAppState();

}  // namespace tarvolin
