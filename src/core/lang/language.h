#pragma once
// Language choice and text lookup. Texts come from the language file
// "Lang%04X.ini" in the program folder, sections TEXT, LIGHT and MODE; a missing
// key or file gives "#Error", a key with an empty value gives "". A file is kept
// in memory and read again when it changes (language_file_cache.h); every
// GetLanguageIndex reads the settings key. Lookups may run on any thread.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform/settings_store.h"

namespace tarvolin {

class CoreEvents;

inline constexpr const char* kMissingText = "#Error";
inline constexpr const char* kLanguageValueName = "dwLanguageId";

// The language table: identifier per language index; an index above 3 (or below
// 0) is treated as 0.
inline constexpr std::array<std::uint32_t, 4> LanguageIds = {1033, 2052, 0, 0};

// Where the language choice is kept: the application's settings key, handed over
// once at start before other threads run. Without it, or while it holds no key, the
// choice follows the system language and nothing is stored; a choice set then
// holds until the program ends.
void UseLanguageSettingsKey(const std::optional<SettingsKey>* key);

// The chosen language identifier from the settings key, decided from the system
// language and stored on the first call (see LanguageIdForSystem).
std::uint32_t GetLanguageId();
void SetLanguageId(std::uint32_t id);
int GetLanguageIndex();  // 0 or 1

// A system language identifier through the system-language map, then 1033 unless
// it is one of the first three entries of LanguageIds.
std::uint32_t LanguageIdForSystem(std::uint32_t systemId);

// Program folder + "Lang%04X.ini" for the (clamped) index.
std::string LanguageFilePath(int languageIndex);

std::string LoadLangText(std::string_view key, int languageIndex);   // section TEXT
std::string LoadLightText(std::string_view key, int languageIndex);  // section LIGHT
std::string LoadModeText(std::string_view key, int languageIndex);   // section MODE

// MSG_LANGUAGE to the front end; an index above 3 is sent as 0.
void NotifyLanguage(CoreEvents& events, int languageIndex);

}  // namespace tarvolin
