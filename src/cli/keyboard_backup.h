#pragma once
// Backups of what the keyboard holds, taken before a command replaces all of it
// (import, apply): configuration files in the profile folder, the newest few
// kept, each one a file 'tarvolinctl import' takes back.
#include <optional>
#include <string>

#include "core/device/device_link.h"

namespace tarvolin::cli {

inline constexpr int kKeptBackups = 5;

// Reads the keyboard into a new backup file and removes all but the newest
// kKeptBackups. The file's path, or nullopt when the keyboard could not be read
// or the file not written (nothing is left behind then).
std::optional<std::string> BackUpKeyboard(DeviceLink& link);

}  // namespace tarvolin::cli
