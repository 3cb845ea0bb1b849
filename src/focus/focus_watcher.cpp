/*
 * Keeps the last reported window with a change count, collects ids without case duplicates, and
 * joins a blocking wait to a watcher's Dispatch.
 */
#include "focus/focus_watcher.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "core/common/ascii_case.h"

namespace tarvolin::focus {

void FocusWatcher::Report(FocusedWindow window) {
  if (window == current_) return;
  current_ = std::move(window);
  ++changes_;
}

void AddId(std::vector<std::string>& ids, std::string id) {
  if (id.empty()) return;
  if (std::any_of(ids.begin(), ids.end(), [&](const std::string& have) { return EqualNoCase(have, id); })) return;
  ids.push_back(std::move(id));
}

bool WaitAndDispatch(FocusWatcher& watcher, int timeoutMs) {
  pollfd p{watcher.Fd(), POLLIN, 0};
  int n = 0;
  do {
    n = ::poll(&p, 1, timeoutMs);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return false;
  // Also runs after a time-out, since a watcher may hold messages it has already read.
  return watcher.Dispatch();
}

}  // namespace tarvolin::focus
