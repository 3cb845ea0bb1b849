#include "core/platform/private_profile.h"

#include <unistd.h>

#include <mutex>
#include <optional>

#include "core/platform/atomic_file.h"
#include "core/platform/ini_text.h"
#include "core/platform/utf_text.h"

namespace tarvolin {

namespace {

// Read-modify-write of one file must not interleave with another write in this
// process, or one of the two keys would be lost.
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

// A value written in matching single or double quotes is read without them, so
// a text can keep the blanks that trimming would otherwise remove.
std::string_view WithoutEnclosingQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value.remove_prefix(1);
    value.remove_suffix(1);
  }
  return value;
}

}  // namespace

std::string ReadPrivateProfileString(std::string_view section, std::string_view key,
                                     std::string_view defaultValue, std::size_t capacity,
                                     const std::string& path) {
  if (capacity == 0) return {};
  const auto bytes = ReadWholeFile(path);
  if (!bytes) return ProfileStringFromText(nullptr, section, key, defaultValue, capacity);
  const auto ini = DecodeIniBytes(*bytes);
  return ProfileStringFromText(&ini.text, section, key, defaultValue, capacity);
}

std::string ProfileStringFromText(const std::string* text, std::string_view section,
                                  std::string_view key, std::string_view defaultValue,
                                  std::size_t capacity) {
  if (capacity == 0) return {};
  std::string result(defaultValue);
  if (text) {
    if (auto value = FindIniValue(*text, section, key)) result = WithoutEnclosingQuotes(*value);
  }
  result.resize(Utf8PrefixBytes(result, capacity - 1));
  return result;
}

bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, const std::string& path) {
  if (!IsStorableIniEntry(section, key, value)) return false;
  std::lock_guard lock(WriteLock());
  IniText ini;
  if (const auto bytes = ReadWholeFile(path)) {
    ini = DecodeIniBytes(*bytes);
  } else if (::access(path.c_str(), F_OK) == 0) {
    return false;  // there but unreadable: never overwrite what we cannot keep
  }
  ini.text = SetIniValue(ini.text, section, key, value);
  return WriteFileAtomically(path, EncodeIniText(ini));
}

}  // namespace tarvolin
