#pragma once
// Backups of what the keyboard holds, taken before a command or the window replaces it (import,
// apply, restore, reset): whole-keyboard backups in the profile folder, the newest
// few kept, each one a file 'tarvolinctl restore' takes back.
#include <optional>
#include <string>

#include "core/device/device_link.h"
#include "core/exchange/whole_keyboard.h"

namespace tarvolin {

inline constexpr int kKeptBackups = 5;

// Reads the keyboard into a new backup file and removes all but the newest
// kKeptBackups. The file's path, or nullopt when the keyboard could not be read
// or the file not written (nothing is left behind then).
std::optional<std::string> BackUpKeyboard(DeviceLink& link);
// The same for an image already read.
std::optional<std::string> WriteBackup(const WholeKeyboard& image);
// `image` as a backup file at `path`, replaced whole or left as it was; false
// with the reason in `error` when the image cannot be written as JSON (empty
// when the file could not be written).
bool WriteBackupFile(const WholeKeyboard& image, const std::string& path, std::string& error);

}  // namespace tarvolin
