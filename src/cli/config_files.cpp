/*
 * Reads a configuration file named on the command line into bytes, and keeps such bytes in a
 * temporary file for as long as an object lives. Reading reports its own failures through the
 * command context, so a caller that gets no value only has to stop.
 */
#include "cli/config_files.h"

#include <fmt/format.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "cli/file_args.h"
#include "core/exchange/profile_file.h"
#include "core/exchange/json_form.h"

namespace tarvolin::cli {

std::optional<std::vector<std::uint8_t>> ReadConfigFileForCommand(CliContext& ctx, const std::string& path) {
  if (!CheckInputFile(ctx, path)) return std::nullopt;
  std::vector<std::uint8_t> file;
  std::string error;
  std::vector<std::string> warnings;
  const int result = ReadConfigFileBytes(path, file, error, warnings);
  // Warnings are shown before the result is examined, so they appear for a failed read too.
  for (const std::string& w : warnings) std::cerr << "tarvolinctl: warning: " << path << ": " << w << '\n';
  if (result == kJsonOtherKind) {
    Fail(ctx, fmt::format("{}: {}; 'tarvolinctl restore {}' writes it back", path, error, path));
    return std::nullopt;
  }
  if (result != kJsonOk) {
    Fail(ctx, fmt::format("{}: {}", path, error));
    return std::nullopt;
  }
  return file;
}

TemporaryConfigFile::TemporaryConfigFile(const std::vector<std::uint8_t>& file) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvolinctl-XXXXXX").string();
  // mkdtemp replaces the X's in `pattern` in place. On failure folder_ stays empty, which tells
  // the destructor that there is nothing to remove.
  if (::mkdtemp(pattern.data()) == nullptr) return;
  folder_ = pattern;
  path_ = folder_ + "/file.tvl";
  std::string error;
  written_ = WriteConfigFileBytes(path_, file, error) == kJsonOk;
}

TemporaryConfigFile::~TemporaryConfigFile() {
  if (folder_.empty()) return;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

}  // namespace tarvolin::cli
