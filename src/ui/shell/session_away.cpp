/*
 * Keeps the away flag from lock and console events, along with the latest reason.
 */
#include "ui/shell/session_away.h"

namespace tarvolin::ui {

void SessionAway::GoAway(Reason reason) {
  // The reason is replaced even when already away: after a lock and then a console disconnect,
  // only a console connect clears the flag.
  reason_ = reason;
  if (away_) return;
  if (onAway_) onAway_();
  away_ = true;
}

void SessionAway::Handle(SessionEvent event) {
  switch (event) {
    case SessionEvent::kConsoleDisconnect:
      GoAway(Reason::kConsole);
      break;
    case SessionEvent::kLock:
      GoAway(Reason::kLock);
      break;
    case SessionEvent::kUnlock:
      if (away_ && reason_ == Reason::kLock) away_ = false;
      break;
    case SessionEvent::kConsoleConnect:
      if (away_ && reason_ == Reason::kConsole) away_ = false;
      break;
  }
}

}  // namespace tarvolin::ui
