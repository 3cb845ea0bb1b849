/*
 * Puts an inotify watch on one folder and condenses the queued events into a single yes or no. The
 * descriptor is non-blocking, so a caller can wait on Fd() and then let Drain empty the queue. The
 * answer says that something changed, not what.
 */
#include "core/platform/dir_watch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace tarvolin {

namespace {

constexpr std::uint32_t kEntryEvents = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO | IN_MOVED_FROM;
constexpr std::size_t kReadSize = 4096;  // holds many events of names up to NAME_MAX

}  // namespace

DirWatch::DirWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  // Resetting after a failed add lets Valid() stand for both steps.
  if (fd_.Valid() && ::inotify_add_watch(fd_.Get(), folder.c_str(), kEntryEvents) < 0) fd_.Reset();
}

bool DirWatch::Drain(const std::function<bool(std::string_view name)>& matches) {
  bool seen = false;
  char buf[kReadSize];
  for (;;) {
    const ssize_t got = ::read(fd_.Get(), buf, sizeof(buf));
    // An empty queue ends up here too, as a failed non-blocking read.
    if (got <= 0) return seen;
    // Each record: the fixed inotify_event header, then len bytes of name padded with NULs.
    std::size_t at = 0;
    while (at + sizeof(inotify_event) <= static_cast<std::size_t>(got)) {
      inotify_event header{};
      // Copied out because a char buffer does not promise the header's alignment.
      std::memcpy(&header, buf + at, sizeof(header));
      const std::size_t nameAt = at + sizeof(inotify_event);
      if (nameAt + header.len > static_cast<std::size_t>(got)) break;
      const std::string_view name(buf + nameAt, ::strnlen(buf + nameAt, header.len));
      // An overflow record carries no name, so it is recognised by its mask alone.
      if ((header.mask & IN_Q_OVERFLOW) != 0 || (!name.empty() && matches(name))) seen = true;
      at = nameAt + header.len;
    }
  }
}

}  // namespace tarvolin
