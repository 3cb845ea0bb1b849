/*
 * Checks a path before a command writes or reads it and reports a refusal through Fail. Nothing
 * stays open afterwards, so the later read or write still has to handle its own errors.
 */
#include "cli/file_args.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace tarvolin::cli {

bool MayReplace(CliContext& ctx, const std::string& path, bool force) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling symlink also counts as existing.
  if (force || !std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return true;
  Fail(ctx, path + " exists; use --force to replace it");
  return false;
}

bool CheckInputFile(CliContext& ctx, const std::string& path) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Kept at once, since building the message may change errno.
    const int err = errno;
    Fail(ctx, err == ENOENT   ? path + ": no such file"
              : err == EACCES ? path + ": permission denied (the file cannot be read by this user)"
                              : path + ": cannot open: " + std::strerror(err));
    return false;
  }
  struct stat st{};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  if (!regular) Fail(ctx, path + ": not a regular file");
  return regular;
}

}  // namespace tarvolin::cli
