#pragma once
// Private-profile (INI) files with the semantics the application was built on:
// section and key names compare case-insensitively (ASCII), blanks around names
// and values are trimmed, lines starting with ';' are comments, the first
// matching section and key win, a value in matching single or double quotes is
// read without them. A missing file or key gives the caller's default;
// a key present with an empty value gives "". Reads are cut to the caller's buffer
// capacity minus one, counted in characters and never inside a UTF-8 sequence.
// Files may be UTF-8 (with or without BOM) or UTF-16LE with BOM; every text here
// is UTF-8. Nothing is cached: each call reads the file.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolin {

// The two buffer sizes the callers use: language texts and layout values (260),
// CIniFile reads (2048).
inline constexpr std::size_t kProfileBufferShort = 260;
inline constexpr std::size_t kProfileBufferLong = 2048;

std::string ReadPrivateProfileString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::size_t capacity,
                                     const std::string& path);

// The same lookup over a file's text already read and decoded (DecodeIniBytes);
// a null `text` stands for a missing file.
std::string ProfileStringFromText(const std::string* text, std::string_view section,
                                  std::string_view key, std::string_view defaultValue,
                                  std::size_t capacity);

// Sets one key, adding the section or key when missing; every other line, the
// file's encoding and its line endings stay as they were. The file is replaced
// atomically. False (file unchanged) when the file cannot be read or written or
// when a name or the value cannot be stored in an INI line (line breaks, '=' or
// ']' in a name, a name starting with ';' or '[', an empty name).
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path);

}  // namespace tarvolin
