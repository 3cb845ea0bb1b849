/*
 * Decides which language is in use and fetches texts from that language's file. The choice lives
 * in the settings key when one is open, otherwise in a process-wide atomic, and is derived from
 * the system language when neither holds one. Text lookups don't consult that choice: the caller
 * passes an index, which selects a file whose cached text is then searched by section and key.
 */
#include "core/lang/language.h"

#include <atomic>
#include <cstdio>
#include <utility>

#include "core/common/core_events.h"
#include "core/lang/language_file_cache.h"
#include "core/platform/app_paths.h"
#include "core/platform/private_profile.h"
#include "core/platform/system_language.h"

namespace tarvolin {

namespace {

// System language identifier -> language identifier, first match wins.
constexpr std::pair<std::uint32_t, std::uint32_t> SystemLanguageMap[] = {
    {3076, 2052}, {2057, 1033}, {3081, 1033},  {4105, 1033},  {5129, 1033}, {6153, 1033},
    {7177, 1033}, {8201, 1033}, {9225, 1033}, {10249, 1033}, {11273, 1033},
};

// Holds a pointer to the caller's optional, not a copy, so that object must outlive every lookup
// here.
std::atomic<const std::optional<SettingsKey>*> gSettingsKey{nullptr};
// A choice made while no settings key is open: it holds for this run only.
std::atomic<std::uint32_t> gUnsavedId{0};

// Null both when no key was handed over and when the optional is empty, so callers test just one
// condition.
const SettingsKey* LanguageSettingsKey() {
  const auto* key = gSettingsKey.load();
  return key && *key ? &**key : nullptr;
}

// Out-of-range values go to 0 rather than to the nearest bound: 4 becomes 0, not 3.
int ClampIndex(int languageIndex) {
  return (languageIndex < 0 || languageIndex > 3) ? 0 : languageIndex;
}

std::string LoadSectionText(const char* section, std::string_view key, int languageIndex) {
  // This local shared pointer keeps the text alive during the search, even if another thread
  // replaces the cache entry.
  const auto text = CachedLanguageFileText(LanguageFilePath(languageIndex));
  return ProfileStringFromText(text.get(), section, key, kMissingText, kProfileBufferShort);
}

}  // namespace

std::uint32_t LanguageIdForSystem(std::uint32_t systemId) {
  for (const auto& [from, to] : SystemLanguageMap) {
    if (from == systemId) {
      systemId = to;
      // Stops after one mapping, so a mapped identifier isn't mapped again. For example, 3081
      // becomes 1033 and 3076 becomes 2052, and both are then found in the table.
      break;
    }
  }
  for (std::size_t i = 0; i < 3; ++i) {
    if (LanguageIds[i] == systemId) return systemId;
  }
  return LanguageIds[0];
}

void UseLanguageSettingsKey(const std::optional<SettingsKey>* key) { gSettingsKey.store(key); }

std::uint32_t GetLanguageId() {
  const SettingsKey* key = LanguageSettingsKey();
  // The unsaved choice counts only while no key is open; once there is one, its value decides.
  if (!key && gUnsavedId.load() != 0) return gUnsavedId.load();
  std::optional<std::uint32_t> stored;
  if (key) stored = key->QueryDword(kLanguageValueName);
  if (!stored) {
    // Missing or not a number: reset to "not chosen yet" (a failed write is ignored).
    if (key) key->SetDword(kLanguageValueName, 0);
    stored = 0;
  }
  if (*stored != 0) return *stored;
  const auto id = LanguageIdForSystem(SystemDefaultLanguageId());
  // Storing the result means later calls return it without asking the system again, in the key if
  // open, else in gUnsavedId.
  SetLanguageId(id);
  return id;
}

void SetLanguageId(std::uint32_t id) {
  if (const SettingsKey* key = LanguageSettingsKey()) {
    key->SetDword(kLanguageValueName, id);
    return;
  }
  gUnsavedId.store(id);
}

// An identifier outside the first three table entries falls back to index 0, although
// GetLanguageId returns it unchanged.
int GetLanguageIndex() {
  const auto id = GetLanguageId();
  for (std::size_t i = 0; i < 3; ++i) {
    if (LanguageIds[i] == id) return static_cast<int>(i);
  }
  return 0;
}

std::string LanguageFilePath(int languageIndex) {
  char name[32];
  // The mask keeps the number to four hex digits: 1033 gives Lang0409.ini and 2052 gives
  // Lang0804.ini. No separator is added, so programFolder must end with one.
  std::snprintf(name, sizeof name, "Lang%04X.ini",
                static_cast<unsigned>(LanguageIds[ClampIndex(languageIndex)] & 0xFFFF));
  return GetAppPaths().programFolder + name;
}

std::string LoadLangText(std::string_view key, int languageIndex) {
  return LoadSectionText("TEXT", key, languageIndex);
}

std::string LoadLightText(std::string_view key, int languageIndex) {
  return LoadSectionText("LIGHT", key, languageIndex);
}

std::string LoadModeText(std::string_view key, int languageIndex) {
  return LoadSectionText("MODE", key, languageIndex);
}

void NotifyLanguage(CoreEvents& events, int languageIndex) {
  events.LanguageChanged(ClampIndex(languageIndex));
}

}  // namespace tarvolin
