#pragma once
// The per-user settings store that stands in for the registry. Each registry key
// is one INI file under $XDG_CONFIG_HOME/tarvolin/, with one section named after
// the key; values keep the registry's names and types:
//
//   $XDG_CONFIG_HOME/tarvolin/NB6402.ini            [Software\NB6402]  dwLanguageId
//   $XDG_CONFIG_HOME/tarvolin/Tarvolin_Morlent.ini  [PROFILES]  Flip, PROFILE00 ...
//
// A 32-bit number is stored as `dword:` and eight hexadecimal digits, a string in
// double quotes (so blanks at either end survive); an unquoted text is read as a
// string too. Names compare case-insensitively, as in the registry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

inline constexpr const char* kSettingsFolderName = "tarvolin";

// The stored form of one value and back.
std::string EncodeDwordValue(std::uint32_t value);
std::string EncodeStringValue(std::string_view value);
std::optional<std::uint32_t> DecodeDwordValue(std::string_view stored);  // nothing: not a number
std::optional<std::string> DecodeStringValue(std::string_view stored);   // nothing: a number

// One open key: its file and its section. Queries read the file each time.
class SettingsKey {
 public:
  SettingsKey(std::string file, std::string section)
      : file_(std::move(file)), section_(std::move(section)) {}

  // Opens the key, creating its folder when needed; nothing when the folder can
  // be neither found nor created or is not writable.
  static std::optional<SettingsKey> OpenOrCreate(const std::string& configFolder,
                                                 std::string_view fileName,
                                                 std::string_view section);

  const std::string& File() const { return file_; }

  // Nothing when the value is missing or of the other type.
  std::optional<std::uint32_t> QueryDword(std::string_view name) const;
  std::optional<std::string> QueryString(std::string_view name) const;
  // False when the file cannot be written or the name cannot be stored.
  bool SetDword(std::string_view name, std::uint32_t value) const;
  bool SetString(std::string_view name, std::string_view value) const;

 private:
  std::optional<std::string> Raw(std::string_view name) const;

  std::string file_;
  std::string section_;
};

}  // namespace tarvolin
