#pragma once
// A pause that a stop request ends at once, for the device threads.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace tarvolin {

// Returns false when stopped (before or during the pause).
inline bool SleepUnlessStopped(std::stop_token stop, std::chrono::milliseconds duration) {
  std::mutex mutex;
  std::condition_variable_any cv;
  std::unique_lock lock(mutex);
  return !cv.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

}  // namespace tarvolin
