/*
 * Picks one folder path, creates it if needed, then accepts it only after checking what is really
 * there.
 */
#include "core/platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tarvolin {

std::optional<std::string> PrivateRuntimeFolder() {
  std::string folder;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    folder = std::string(runtime) + "/tarvolin";
  } else {
    folder = "/tmp/tarvolin-" + std::to_string(::geteuid());
  }
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st {};
  // lstat: a symbolic link planted in a shared folder must not be followed.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    return std::nullopt;
  }
  // Mode 0750 gives 0750 & 077 = 050, so it is narrowed to 0700; mode 0700 gives 0 and skips the
  // chmod.
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
  return folder + "/";
}

}  // namespace tarvolin
