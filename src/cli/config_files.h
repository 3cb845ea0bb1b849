#pragma once
// Configuration files of either kind (.tvl or .json) for the commands that read
// them: one place that reports a refused file, its place and its warnings.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"

namespace tarvolin::cli {

// The file form of `path`; nullopt after Fail() (exit 1) naming the file and the
// fault. A backup of the whole keyboard is refused with the command that takes it.
std::optional<std::vector<std::uint8_t>> ReadConfigFileForCommand(CliContext& ctx, const std::string& path);

// A private temporary "*.tvl" holding a file form, for the operations that take a
// path; removed with its folder when it goes.
class TemporaryConfigFile {
 public:
  explicit TemporaryConfigFile(const std::vector<std::uint8_t>& file);
  ~TemporaryConfigFile();
  TemporaryConfigFile(const TemporaryConfigFile&) = delete;
  TemporaryConfigFile& operator=(const TemporaryConfigFile&) = delete;
  bool Written() const { return written_; }
  const std::string& Path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
  bool written_ = false;
};

}  // namespace tarvolin::cli
