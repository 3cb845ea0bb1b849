#pragma once
// Waiting for a state instead of sleeping: a test acts once the thing it wants to
// exercise has happened (a reader is blocked, a reply is queued), however slowly
// the machine runs.
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace tarvolin::test {

// Polls `done` until it holds; false after the time-out.
inline bool WaitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline pid_t CurrentThreadId() { return ::gettid(); }

// True while thread `tid` of this process is asleep in poll or ppoll: the state in
// /proc/self/task/TID/stat is 'S' and .../syscall names the call it is in.
inline bool SleepsInPoll(pid_t tid) {
  const std::string dir = "/proc/self/task/" + std::to_string(tid) + "/";
  std::string stat;
  std::getline(std::ifstream(dir + "stat"), stat);
  // The state follows the command name in parentheses, which may itself hold ')'.
  const auto close = stat.rfind(')');
  if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'S') return false;
  long number = -1;
  std::ifstream(dir + "syscall") >> number;  // "running" leaves -1
  return number == SYS_poll || number == SYS_ppoll;
}

inline bool WaitUntilSleepsInPoll(pid_t tid) {
  return WaitUntil([tid] { return SleepsInPoll(tid); });
}

}  // namespace tarvolin::test
