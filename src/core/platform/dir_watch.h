#pragma once
// Watches one folder with inotify for entries that appear, vanish or change
// owner or mode (a device node made by devtmpfs, then given its group; a socket
// renamed into place), without polling.
#include <functional>
#include <string>
#include <string_view>

#include "core/platform/unique_fd.h"

namespace tarvolin {

class DirWatch {
 public:
  // Invalid (Fd() < 0) when the folder cannot be watched.
  explicit DirWatch(const std::string& folder);
  int Fd() const { return fd_.Get(); }
  bool Valid() const { return fd_.Valid(); }
  // Reads every queued event; true when one concerned an entry whose name
  // `matches` accepts, or events were lost (the kernel's queue overflowed).
  bool Drain(const std::function<bool(std::string_view name)>& matches);

 private:
  UniqueFd fd_;
};

}  // namespace tarvolin
