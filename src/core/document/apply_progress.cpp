/*
 * Runs a busy indicator on its own thread while the object lives. The constructor posts the start
 * message and the destructor the stop message; Run takes them from the queue in that order and
 * ends on stop.
 */
#include "core/document/apply_progress.h"

#include <chrono>
#include <system_error>

#include "core/document/profile_host.h"

namespace tarvolin {

ApplyProgressWorker::ApplyProgressWorker(ProfileHost& host) : host_(host) {
  try {
    thread_ = std::thread(&ApplyProgressWorker::Run, this);
  } catch (const std::system_error&) {
    // Without a thread started_ would stay false and the wait below would not end; the destructor
    // then finds nothing to join.
    return;
  }
  {
    std::unique_lock lock(lock_);
    wake_.wait(lock, [this] { return started_; });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(kApplyProgressPauseMs));
  Post(kApplyProgressStart);
}

ApplyProgressWorker::~ApplyProgressWorker() {
  if (!thread_.joinable()) return;
  Post(kApplyProgressStop);
  thread_.join();
}

void ApplyProgressWorker::Post(int message) {
  {
    std::scoped_lock lock(lock_);
    queue_.push_back(message);
  }
  wake_.notify_all();
}

void ApplyProgressWorker::Run() {
  {
    std::scoped_lock lock(lock_);
    started_ = true;
  }
  wake_.notify_all();
  for (;;) {
    int message = 0;
    {
      std::unique_lock lock(lock_);
      wake_.wait(lock, [this] { return !queue_.empty(); });
      message = queue_.front();
      queue_.pop_front();
    }
    if (message == kApplyProgressStart) {
      host_.ApplyProgressStart();
    } else if (message == kApplyProgressStop) {
      // The destructor is joining meanwhile, so this pause also holds up its caller.
      std::this_thread::sleep_for(std::chrono::milliseconds(kApplyProgressPauseMs));
      host_.ApplyProgressStop();
      return;
    }
  }
}

}  // namespace tarvolin
