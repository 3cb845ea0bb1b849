/*
 * Saves the keyboard's contents to a new time-stamped file beside the profile file, then thins out
 * the older ones. Both steps use the same prefix, taken from the profile file's name, so the
 * removal considers just the files that carry it and the extension. It runs only after a
 * successful read, so a failed backup costs no earlier one.
 */
#include "cli/keyboard_backup.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "core/document/profile_path.h"
#include "core/document/profile_store.h"

namespace tarvolin::cli {

namespace {

namespace fs = std::filesystem;

// "$Profile0.backup-20261215-073012-345.tvl": names sort by age.
constexpr char kBackupInfix[] = ".backup-";
constexpr char kBackupExtension[] = ".tvl";

std::string BackupPrefix() { return fs::path(ProfilePath()).filename().string() + kBackupInfix; }

fs::path NewBackupPath() {
  const fs::path folder = fs::path(ProfilePath()).parent_path();
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  for (;;) {
    const auto ms = now.time_since_epoch().count() % 1000;
    const fs::path path = folder / fmt::format("{}{:%Y%m%d-%H%M%S}-{:03}{}", BackupPrefix(),
                                               std::chrono::time_point_cast<std::chrono::seconds>(now), ms,
                                               kBackupExtension);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
    // The name is taken, so the time moves on by a millisecond: -345 becomes -346, and -999
    // becomes -000 of the next second.
    now += std::chrono::milliseconds(1);
  }
}

void RemoveOldBackups() {
  const fs::path folder = fs::path(ProfilePath()).parent_path();
  const std::string prefix = BackupPrefix();
  std::vector<fs::path> backups;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) == 0 && entry.path().extension() == kBackupExtension) backups.push_back(entry.path());
  }
  if (backups.size() <= static_cast<std::size_t>(kKeptBackups)) return;
  std::sort(backups.begin(), backups.end());
  // The oldest come first: with 7 backups and 5 to keep, i takes 0 and 1. A file that cannot be
  // removed does not fail the backup.
  for (std::size_t i = 0; i + kKeptBackups < backups.size(); ++i) fs::remove(backups[i], ec);
}

}  // namespace

std::optional<std::string> BackUpKeyboard(DeviceLink& link) {
  const std::string path = NewBackupPath().string();
  if (ReadKeyboardToFile(link, path) != 1) return std::nullopt;
  RemoveOldBackups();
  return path;
}

}  // namespace tarvolin::cli
