/*
 * Reads and writes single named values in INI files under the configuration folder. The profile
 * functions keep no state here: each call opens the store for its section again, so a read goes
 * back to the store each time. Writes go through OpenOrCreate and report false when it yields
 * nothing. OpenSettingsKey instead hands the opened key to its caller to keep.
 */
#include "core/app/app_settings.h"

#include <charconv>
#include <cstdint>
#include <filesystem>

namespace tarvolin {

namespace {

std::string ProfileStoreFile() {
  // Has to name the same file as ProfileStoreForWrite, or reads would miss what was written.
  return (std::filesystem::path(GetAppPaths().configFolder) / kSettingsFolderName /
          (std::string(kRegistryRoot) + ".ini"))
      .string();
}

// Writes create the folder on demand; reads never do.
std::optional<SettingsKey> ProfileStoreForWrite(std::string_view section) {
  return SettingsKey::OpenOrCreate(GetAppPaths().configFolder, std::string(kRegistryRoot) + ".ini",
                                   section);
}

std::optional<int> ParseDecimal(std::string_view text) {
  int value = 0;
  const auto* end = text.data() + text.size();
  const auto res = std::from_chars(text.data(), end, value, 10);
  // The whole text must be the number: "-5" gives -5, while "12 ", "+5" and "99999999999" give
  // nothing.
  if (text.empty() || res.ec != std::errc() || res.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SettingsKey> OpenSettingsKey(const AppPaths& paths) {
  return SettingsKey::OpenOrCreate(paths.configFolder, kSettingsKeyFile, kSettingsKeyName);
}

int GetProfileInt(std::string_view section, std::string_view entry, int defaultValue) {
  const SettingsKey store(ProfileStoreFile(), std::string(section));
  // Undoes the cast in WriteProfileInt: -1 is stored as 0xFFFFFFFF and comes back as -1.
  if (const auto number = store.QueryDword(entry)) return static_cast<int>(*number);
  if (const auto text = store.QueryString(entry)) return ParseDecimal(*text).value_or(defaultValue);
  return defaultValue;
}

bool WriteProfileInt(std::string_view section, std::string_view entry, int value) {
  const auto store = ProfileStoreForWrite(section);
  return store && store->SetDword(entry, static_cast<std::uint32_t>(value));
}

std::string GetProfileString(std::string_view section, std::string_view entry,
                             std::string_view defaultValue) {
  const SettingsKey store(ProfileStoreFile(), std::string(section));
  return store.QueryString(entry).value_or(std::string(defaultValue));
}

bool WriteProfileString(std::string_view section, std::string_view entry, std::string_view value) {
  const auto store = ProfileStoreForWrite(section);
  return store && store->SetString(entry, value);
}

}  // namespace tarvolin
