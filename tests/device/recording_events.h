#pragma once
// CoreEvents that write down every call as a short line, for tests that check
// what the device threads told the front end, and in which order.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/core_events.h"

namespace tarvolin::test {

class RecordingEvents : public CoreEvents {
 public:
  void DeviceGone() override { Add("gone"); }
  void ProfileChanged() override { Add("profile"); }
  void ShowMain() override { Add("show"); }
  void HideMain() override { Add("hide"); }
  void LightingRefresh() override { Add("lighting"); }
  void SetTrayIconState(int mode, int icon) override {
    Add("tray " + std::to_string(mode) + " " + std::to_string(icon));
  }
  void MessageBox(std::string_view key, const std::string&) override {
    Add("message " + std::string(key));
  }

  std::vector<std::string> Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
  }
  int Count(const std::string& call) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& c : calls_) n += c == call ? 1 : 0;
    return n;
  }
  // Waits until `call` has been made `times` times; false after the time-out.
  bool WaitFor(const std::string& call, int times = 1,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      int n = 0;
      for (const auto& c : calls_) n += c == call ? 1 : 0;
      return n >= times;
    });
  }

 private:
  void Add(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
    changed_.notify_all();
  }
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> calls_;
};

}  // namespace tarvolin::test
