/*
 * Reads whole files up to a size limit and replaces files by renaming a finished temporary over
 * them. The writer resolves a symbolic link first, because the temporary must lie in the real
 * target's folder for the rename to stay on one file system. Content, mode and fsync come before
 * the rename, so the name does not point at half-written data.
 */
#include "core/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/platform/unique_fd.h"

namespace tarvolin {

namespace {

// write may take fewer bytes than asked, so the written part is dropped from the view and the rest
// tried again; an interrupting signal is no failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A symbolic link is replaced through its target, so the user's link survives.
std::filesystem::path ResolveTarget(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (!std::filesystem::is_symlink(p, ec)) return p;
  auto resolved = std::filesystem::weakly_canonical(p, ec);
  // weakly_canonical also accepts a link whose target does not exist yet; if it fails, the link
  // itself becomes the target.
  return ec ? p : resolved;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const std::string& path, std::size_t maxBytes) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; regular files ignore it.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.Valid()) return std::nullopt;
  struct stat st {};
  // Tested on the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string out;
  char buf[16384];
  for (;;) {
    const auto n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    // Counts the bytes really read, which also covers a file that grows meanwhile. Exactly
    // maxBytes still passes.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) return std::nullopt;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, unsigned newFileMode) {
  const auto target = ResolveTarget(path);
  auto folder = target.parent_path();
  if (folder.empty()) folder = ".";

  mode_t mode = static_cast<mode_t>(newFileMode);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return false;
    // Drops the file type bits and keeps the rest for fchmod, since mkostemp creates its file with
    // mode 0600.
    mode = st.st_mode & 07777;
  }

  std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (!fd.Valid()) return false;
  // close is called directly so that an error it reports also stops the rename.
  const bool written = WriteAll(fd.Get(), bytes) && ::fchmod(fd.Get(), mode) == 0 &&
                       ::fsync(fd.Get()) == 0 && ::close(fd.Release()) == 0;
  if (!written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here does not undo the write.
  UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Valid()) ::fsync(dir.Get());
  return true;
}

}  // namespace tarvolin
