/*
 * Builds the profile file's path, ensuring its folder first, and derives the title from that path,
 * so asking for the title ensures the folder too.
 */
#include "core/document/profile_path.h"

#include <cstdio>
#include <filesystem>

#include "core/platform/app_paths.h"

namespace tarvolin {

std::string ProfilePath() {
  const AppPaths& paths = GetAppPaths();
  EnsureDataFolder(paths);
  char name[32];
  std::snprintf(name, sizeof name, kProfileFileFormat, 0);
  return paths.dataFolder + name;
}

std::string ProfileFileTitle() { return std::filesystem::path(ProfilePath()).stem().string(); }

}  // namespace tarvolin
