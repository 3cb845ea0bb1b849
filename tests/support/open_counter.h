#pragma once
// Counts the opens of one file through inotify, so a test can tell how often the
// code under test read it without any hook in that code.
#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "core/platform/unique_fd.h"

namespace tarvolin::test {

// The opens of one file, as the kernel reports them (writers' opens included).
class OpenCounter {
 public:
  explicit OpenCounter(const std::string& path) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(inotify_add_watch(fd_.Get(), path.c_str(), IN_OPEN), 0);
  }
  // The opens since the last call.
  int Take() {
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(fd_.Get(), buffer, sizeof buffer);
      if (got <= 0) return opens;
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->mask & IN_OPEN) ++opens;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  UniqueFd fd_;
};

}  // namespace tarvolin::test
