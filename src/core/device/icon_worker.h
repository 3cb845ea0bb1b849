#pragma once
// Changes of the tray icon asked for by the keyboard's consumer reports, carried
// out one at a time and in the order they came, off the listener's thread.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stop_token>
#include <thread>
#include <utility>

#include "core/common/core_events.h"

namespace tarvolin {

class IconWorker {
 public:
  explicit IconWorker(CoreEvents& events);
  ~IconWorker();  // drops what is still queued and ends the thread
  IconWorker(const IconWorker&) = delete;
  IconWorker& operator=(const IconWorker&) = delete;

  // Queues SetTrayIconState(mode, icon).
  void Post(int mode, int icon);

 private:
  void Run(std::stop_token stop);

  CoreEvents& events_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::deque<std::pair<int, int>> queue_;
  std::jthread thread_;  // last: starts after the members it uses exist
};

}  // namespace tarvolin
