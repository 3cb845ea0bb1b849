/*
 * Hands icon changes from the posting thread to a worker thread through a queue guarded by mutex_,
 * so the poster does not wait for the tray.
 */
#include "core/device/icon_worker.h"

#include <chrono>

namespace tarvolin {

namespace {
// Each change holds the icon this long before the next one may replace it.
constexpr auto kIconHold = std::chrono::milliseconds(1);
}  // namespace

IconWorker::IconWorker(CoreEvents& events)
    : events_(events), thread_([this](std::stop_token stop) { Run(stop); }) {}

IconWorker::~IconWorker() {
  thread_.request_stop();
  thread_.join();
}

void IconWorker::Post(int mode, int icon) {
  {
    std::lock_guard lock(mutex_);
    queue_.emplace_back(mode, icon);
  }
  wake_.notify_one();
}

void IconWorker::Run(std::stop_token stop) {
  for (;;) {
    std::pair<int, int> change;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return !queue_.empty(); })) return;
      change = queue_.front();
      queue_.pop_front();
    }
    // mutex_ is already released here, so Post can queue further changes while this one is being
    // set or held.
    events_.SetTrayIconState(change.first, change.second);
    std::this_thread::sleep_for(kIconHold);
  }
}

}  // namespace tarvolin
