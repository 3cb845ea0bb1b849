/*
 * Loads a file into memory in one piece, checking its kind and size before allocating. The bytes
 * gather in a local buffer that moves to the caller only when complete, so a failure leaves the
 * caller's vector alone.
 */
#include "core/document/document_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "core/document/document_file.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

namespace {
constexpr std::uint64_t kFourGiB = 0x100000000ull;
}  // namespace

int ReadDocumentBytes(const std::string& path, std::vector<std::uint8_t>& data) {
  struct stat st {};
  // Tells a missing path from one that cannot be reached, which open alone would report as one
  // failure.
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT || errno == ENOTDIR ? kDocCheckBad : kDocCheckCannotOpen;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return kDocCheckCannotOpen;
  // Asks the open descriptor again, because the path may name another file by now.
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return kDocCheckBad;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  if (size >= kFourGiB || size < kBaseBlockSize) return kDocCheckBad;

  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return kDocCheckNoMemory;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::read(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size measured above, so the buffer would be incomplete.
    if (n <= 0) return kDocCheckBad;
    done += static_cast<std::size_t>(n);
  }
  data = std::move(bytes);
  return kDocCheckOk;
}

}  // namespace tarvolin
