#pragma once
// CIniFile: the accessor one window keeps for its skin INI file (and anyone else
// for one INI file): holds a path, reads strings of at most 2047 characters and
// writes single keys through the private-profile functions.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarvolin {

class CIniFile {
 public:
  CIniFile() = default;
  explicit CIniFile(std::string path) : path_(std::move(path)) {}

  // Stores a new path, replacing the old one. The whole path is kept.
  void Open(std::string path) { path_ = std::move(path); }
  const std::string& Path() const { return path_; }

  // The value (or the default when the key or file is missing), at most 2047
  // characters; nothing when the value read is empty.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key,
                                        std::string_view defaultValue) const;
  // True when the key was written.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;

 private:
  std::string path_;
};

}  // namespace tarvolin
