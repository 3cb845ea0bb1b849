#pragma once
// The progress worker of Apply: a thread with its own message queue that shows the
// busy indicator on message 1025 and hides it on 1026, 100 ms later, then ends.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tarvolin {

class ProfileHost;

inline constexpr int kApplyProgressStart = 1025;
inline constexpr int kApplyProgressStop = 1026;
inline constexpr int kApplyProgressPauseMs = 100;

class ApplyProgressWorker {
 public:
  // Starts the worker, waits until it runs, pauses 100 ms and posts 1025. When the
  // thread cannot be started the object does nothing (Apply goes on without it).
  explicit ApplyProgressWorker(ProfileHost& host);
  // Posts 1026 and waits for the worker to end.
  ~ApplyProgressWorker();
  ApplyProgressWorker(const ApplyProgressWorker&) = delete;
  ApplyProgressWorker& operator=(const ApplyProgressWorker&) = delete;

 private:
  void Post(int message);
  void Run();

  ProfileHost& host_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<int> queue_;
  bool started_ = false;
  std::thread thread_;
};

}  // namespace tarvolin
