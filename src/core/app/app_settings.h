#pragma once
// The application's two registry stores, realised by the settings store of
// core/platform/settings_store.h:
//  - the settings key "Software\NB6402" ($XDG_CONFIG_HOME/tarvolin/NB6402.ini),
//    which holds the language choice "dwLanguageId";
//  - the framework's profile store under the root "Tarvolin_Morlent"
//    ($XDG_CONFIG_HOME/tarvolin/Tarvolin_Morlent.ini), one INI section per
//    section name; the application uses section "PROFILES".
// A store that cannot be opened or written is not fatal: reads give the default,
// writes report false.
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/app_paths.h"
#include "core/platform/settings_store.h"

namespace tarvolin {

inline constexpr const char* kSettingsKeyName = "Software\\NB6402";
inline constexpr const char* kSettingsKeyFile = "NB6402.ini";
inline constexpr const char* kRegistryRoot = "Tarvolin_Morlent";
inline constexpr const char* kProfilesSection = "PROFILES";

// Opens (or creates) the settings key under paths.configFolder.
std::optional<SettingsKey> OpenSettingsKey(const AppPaths& paths);

// The framework's profile store, under GetAppPaths().configFolder.
// GetProfileInt takes a stored number, or a string holding a decimal integer;
// anything else (or a missing value) gives the default. WriteProfileInt stores a
// number. GetProfileString gives the default for a missing value or a number.
int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue);
bool WriteProfileInt(std::string_view section, std::string_view entry, int value);
std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view defaultValue = {});
bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value);

}  // namespace tarvolin
