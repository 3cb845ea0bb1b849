/*
 * Lists the executable names of one user's processes by walking the numeric directories under
 * procRoot. A process that cannot be examined is skipped, and a root that cannot be opened gives
 * an empty list.
 */
#include "focus/running_programs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "focus/x11_focus_watcher.h"

namespace tarvolin::focus {

std::vector<std::string> RunningProgramNames(unsigned uid, const std::string& procRoot) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(procRoot, ec)) {
    const std::string pid = entry.path().filename().string();
    // /proc also holds entries that are no process, such as "meminfo"; only all-digit names go on
    // to stoi.
    if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](unsigned char c) { return std::isdigit(c); })) continue;
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid) continue;
    // A process that ended meanwhile, or a kernel thread, has no executable link.
    std::error_code linkError;
    if (std::filesystem::read_symlink(entry.path() / "exe", linkError).empty()) continue;
    std::string name = ExecutableName(std::stoi(pid), procRoot);
    if (!name.empty()) names.push_back(std::move(name));
  }
  // unique removes only neighbouring equals, so the sort has to come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace tarvolin::focus
