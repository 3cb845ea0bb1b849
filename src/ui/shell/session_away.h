#pragma once
// The away flag of the session: set when the console is taken away or the
// session is locked, cleared only by the event that undoes the same reason.
#include <functional>

namespace tarvolin::ui {

enum class SessionEvent {
  kConsoleConnect = 1,
  kConsoleDisconnect = 2,
  kLock = 7,
  kUnlock = 8,
};

class SessionAway {
 public:
  enum class Reason { kNone, kConsole, kLock };

  // Called once each time the session becomes away; nothing acts on it yet.
  explicit SessionAway(std::function<void()> onAway = {}) : onAway_(std::move(onAway)) {}

  void Handle(SessionEvent event);
  bool Away() const { return away_; }
  Reason Why() const { return reason_; }

 private:
  void GoAway(Reason reason);

  std::function<void()> onAway_;
  bool away_ = false;
  Reason reason_ = Reason::kNone;
};

}  // namespace tarvolin::ui
