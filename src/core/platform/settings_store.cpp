/*
 * Turns typed values into tagged text and stores them through the INI helpers. Writes encode the
 * value and pass it to the profile writer; queries fetch the raw text, and the decoder for the
 * requested type accepts or refuses it, so the stored text itself carries the type. A key object
 * holds just a path and a section name, not an open file.
 */
#include "core/platform/settings_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <system_error>

#include "core/platform/atomic_file.h"
#include "core/platform/utf16_text.h"
#include "core/platform/ini_text.h"
#include "core/platform/private_profile.h"

namespace tarvolin {

namespace {
constexpr std::string_view kDwordPrefix = "dword:";
}  // namespace

// 1033 is 409 in hexadecimal, so five zeros are put in front: dword:00000409. Eight digits are
// enough for the largest 32-bit value, ffffffff.
std::string EncodeDwordValue(std::uint32_t value) {
  char digits[9] = {};
  auto res = std::to_chars(digits, digits + 8, value, 16);
  const std::string hex(digits, res.ptr);
  return std::string(kDwordPrefix) + std::string(8 - hex.size(), '0') + hex;
}

// Quotes inside the value are not escaped; decoding strips just the outer pair, so a"b comes back
// unchanged.
std::string EncodeStringValue(std::string_view value) { return "\"" + std::string(value) + "\""; }

std::optional<std::uint32_t> DecodeDwordValue(std::string_view stored) {
  if (!stored.starts_with(kDwordPrefix)) return std::nullopt;
  const auto hex = stored.substr(kDwordPrefix.size());
  if (hex.empty() || hex.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  const auto res = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  // from_chars stops at the first character that is not a hexadecimal digit, so the end check
  // refuses dword:12xy, which would otherwise read as 0x12.
  if (res.ec != std::errc() || res.ptr != hex.data() + hex.size()) return std::nullopt;
  return value;
}

std::optional<std::string> DecodeStringValue(std::string_view stored) {
  if (DecodeDwordValue(stored)) return std::nullopt;
  if (stored.size() >= 2 && stored.front() == '"' && stored.back() == '"') {
    stored = stored.substr(1, stored.size() - 2);
  }
  return std::string(stored);
}

std::optional<SettingsKey> SettingsKey::OpenOrCreate(const std::string& configFolder,
                                                     std::string_view fileName,
                                                     std::string_view section) {
  if (configFolder.empty()) return std::nullopt;
  const auto folder = std::filesystem::path(configFolder) / kSettingsFolderName;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    std::filesystem::create_directories(folder, ec);
    if (ec) return std::nullopt;
    ::chmod(folder.c_str(), 0700);
  }
  // Adding a file to a folder takes both write and search permission on it.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return std::nullopt;
  return SettingsKey((folder / fileName).string(), std::string(section));
}

// Reads through FindIniValue because ReadPrivateProfileString strips the quotes, and the stored
// string "dword:1" would then pass for a number.
std::optional<std::string> SettingsKey::Raw(std::string_view name) const {
  const auto bytes = ReadWholeFile(file_);
  if (!bytes) return std::nullopt;
  return FindIniValue(DecodeIniBytes(*bytes).text, section_, name);
}

std::optional<std::uint32_t> SettingsKey::QueryDword(std::string_view name) const {
  const auto raw = Raw(name);
  return raw ? DecodeDwordValue(*raw) : std::nullopt;
}

std::optional<std::string> SettingsKey::QueryString(std::string_view name) const {
  const auto raw = Raw(name);
  return raw ? DecodeStringValue(*raw) : std::nullopt;
}

bool SettingsKey::SetDword(std::string_view name, std::uint32_t value) const {
  return WritePrivateProfileString(section_, name, EncodeDwordValue(value), file_);
}

bool SettingsKey::SetString(std::string_view name, std::string_view value) const {
  // A value is read back up to its first NUL: one holding a NUL could not be read
  // as it was written (the INI writer refuses line breaks itself).
  if (value.find('\0') != std::string_view::npos) return false;
  // Nor could bytes that are not UTF-8 text: a settings file may be UTF-16.
  if (Utf8OfUtf16(Utf16OfUtf8(value)) != value) return false;
  return WritePrivateProfileString(section_, name, EncodeStringValue(value), file_);
}

}  // namespace tarvolin
