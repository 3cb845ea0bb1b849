#pragma once
// The text of a skin INI file, read and decoded once while a window holds it.
// A window building its controls looks up a hundred and more layout values in
// one file; reading the file for each would open and decode it as many times.
// While any holder of a path lives, lookups of that path use the held text;
// without one they read the file as before. Taking a new hold reads the file
// again, so a window that loads its skin anew sees the file as it is now.
// Used from the UI thread only.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

struct SkinIniText {
  std::string path;
  std::optional<std::string> text;  // UTF-8; nothing when the file could not be read
};

// Reads the file now and makes it the held text of its path until the last
// copy of the result goes.
std::shared_ptr<const SkinIniText> HoldSkinIni(const std::string& path);

// The value of (section, key) as ReadPrivateProfileString gives it, from the
// held text of path when there is one.
std::string ReadSkinIniString(const std::string& path, std::string_view section, std::string_view key,
                              std::string_view defaultValue, std::size_t capacity);

}  // namespace tarvolin
