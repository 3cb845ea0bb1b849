#pragma once
// An eventfd that one thread signals to end another's poll: it stays readable
// once signalled, so a wake-up that comes before the poll is never lost.
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "core/platform/unique_fd.h"

namespace tarvolin {

class WakeFd {
 public:
  WakeFd() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  bool Valid() const { return fd_.Valid(); }
  int Get() const { return fd_.Get(); }
  void Signal() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd_.Get(), &one, sizeof(one));
  }

 private:
  UniqueFd fd_;
};

}  // namespace tarvolin
