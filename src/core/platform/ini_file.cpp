/*
 * Passes reads and writes for the stored path on to the private-profile functions, keeping no file
 * contents of its own.
 */
#include "core/platform/ini_file.h"

#include "core/platform/private_profile.h"

namespace tarvolin {

std::optional<std::string> CIniFile::ReadString(std::string_view section, std::string_view key,
                                                std::string_view defaultValue) const {
  auto value = ReadPrivateProfileString(section, key, defaultValue, kProfileBufferLong, path_);
  // An empty stored value and an empty default look the same to the caller.
  if (value.empty()) return std::nullopt;
  return value;
}

bool CIniFile::WriteString(std::string_view section, std::string_view key,
                           std::string_view value) const {
  return WritePrivateProfileString(section, key, value, path_);
}

}  // namespace tarvolin
