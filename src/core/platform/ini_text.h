#pragma once
// The text of one INI file: its encoding on disk and the lines as UTF-8. Finding
// and setting one key work line by line, so that a write changes nothing but the
// one value (or adds the one line or section).
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

enum class IniEncoding { kUtf8, kUtf8Bom, kUtf16LeBom };

struct IniText {
  IniEncoding encoding = IniEncoding::kUtf8;
  std::string text;  // UTF-8, without the byte order mark
};

IniText DecodeIniBytes(std::string_view bytes);
std::string EncodeIniText(const IniText& ini);

// The trimmed value of the first `key` in the first `section`, names compared
// case-insensitively; nothing when either is missing.
std::optional<std::string> FindIniValue(std::string_view text, std::string_view section,
                                        std::string_view key);

// True when the names and the value can be stored as INI lines (see
// WritePrivateProfileString).
bool IsStorableIniEntry(std::string_view section, std::string_view key, std::string_view value);

// `text` with the key set to `value`: the existing line's value replaced, or a
// new line after the section's last key, or a new section at the end. New lines
// take the line ending the text already uses. Requires IsStorableIniEntry.
std::string SetIniValue(std::string_view text, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace tarvolin
