/*
 * Saves an image of the whole keyboard as a JSON file beside the profile and trims the older
 * backups. BackUpKeyboard reads the image from the device and passes it to WriteBackup, which
 * picks an unused name, writes through WriteBackupFile and only then deletes. WriteBackupFile also
 * works alone for a path the caller chooses, and then removes nothing.
 */
#include "core/exchange/keyboard_backup.h"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "core/document/profile_path.h"
#include "core/exchange/backup_json.h"
#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

namespace fs = std::filesystem;

// "$Profile0.backup-20261215-073012-345.json": names sort by age. Backups of
// earlier versions, key maps and macros only, end in ".tvl"; they count among the
// kept ones until newer ones push them out.
constexpr char kBackupInfix[] = ".backup-";
constexpr char kBackupExtension[] = ".json";
constexpr char kOldBackupExtension[] = ".tvl";

std::string BackupPrefix() { return fs::path(ProfilePath()).filename().string() + kBackupInfix; }

fs::path NewBackupPath() {
  const fs::path folder = fs::path(ProfilePath()).parent_path();
  auto now = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  for (;;) {
    // Padded to three digits so that names sort by time as plain text: 7 ms is written "007".
    const auto ms = now.time_since_epoch().count() % 1000;
    const fs::path path = folder / fmt::format("{}{:%Y%m%d-%H%M%S}-{:03}{}", BackupPrefix(),
                                               std::chrono::time_point_cast<std::chrono::seconds>(now), ms,
                                               kBackupExtension);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as a taken name.
    if (!fs::exists(fs::symlink_status(path, ec))) return path;
    // Moves the time itself on, not just the printed number, so 999 ms carries into the next
    // second with "000".
    now += std::chrono::milliseconds(1);
  }
}

void RemoveOldBackups() {
  const fs::path folder = fs::path(ProfilePath()).parent_path();
  const std::string prefix = BackupPrefix();
  std::vector<fs::path> backups;
  // Errors are left in ec and not reported: a folder that cannot be opened lists as empty, and a
  // file that cannot be removed stays.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const auto extension = entry.path().extension();
    if (name.rfind(prefix, 0) == 0 && (extension == kBackupExtension || extension == kOldBackupExtension)) {
      backups.push_back(entry.path());
    }
  }
  if (backups.size() <= static_cast<std::size_t>(kKeptBackups)) return;
  // By the date in the name, whatever the extension.
  std::sort(backups.begin(), backups.end(), [](const fs::path& a, const fs::path& b) { return a.stem() < b.stem(); });
  // Oldest first. With 7 backups and 5 kept, i takes the values 0 and 1.
  for (std::size_t i = 0; i + kKeptBackups < backups.size(); ++i) fs::remove(backups[i], ec);
}

}  // namespace

std::optional<std::string> BackUpKeyboard(DeviceLink& link) {
  WholeKeyboard image;
  if (ReadWholeKeyboard(link, image) != DEV_OK) return std::nullopt;
  return WriteBackup(image);
}

std::optional<std::string> WriteBackup(const WholeKeyboard& image) {
  const std::string path = NewBackupPath().string();
  std::string error;
  if (!WriteBackupFile(image, path, error)) return std::nullopt;
  // Runs only after the new file is written, so a failed write costs no older backup. The new file
  // counts as one of those kept.
  RemoveOldBackups();
  return path;
}

bool WriteBackupFile(const WholeKeyboard& image, const std::string& path, std::string& error) {
  std::string json;
  error.clear();
  // The conversion comes first, so an image that has no JSON form leaves the target file alone.
  return BackupJsonOf(image, json, error) == kJsonOk && WriteFileAtomically(path, json);
}

}  // namespace tarvolin
