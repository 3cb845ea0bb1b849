#pragma once
// Which application has the keyboard focus, told by the display server without
// polling. One watcher per kind of session, chosen at run time; each hands out a
// file descriptor to wait on, so a program can watch it from its own event loop
// (a QSocketNotifier, a poll loop) with no thread of ours.
//
// Application ids are what a rule names: on X11 the focused window's WM_CLASS
// instance and class and its executable's name (from _NET_WM_PID); on Wayland
// the toplevel's app_id. Window titles are never read.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvolin::focus {

struct FocusedWindow {
  std::vector<std::string> ids;  // distinct ignoring case, most specific first; empty: no window
  int pid = 0;                   // the window's process when the server says (X11), else 0
  bool operator==(const FocusedWindow&) const = default;
};

class FocusWatcher {
 public:
  virtual ~FocusWatcher() = default;
  // "X11", "wlroots": for messages.
  virtual const char* Backend() const = 0;
  // Readable when the server has sent something; call Dispatch then.
  virtual int Fd() const = 0;
  // Takes in what the server sent, without blocking; false once the connection
  // is lost (the watcher is then of no further use).
  virtual bool Dispatch() = 0;
  const FocusedWindow& Current() const { return current_; }
  // Counts changes of Current(), so a caller can tell that one happened.
  std::uint64_t Changes() const { return changes_; }

 protected:
  void Report(FocusedWindow window);

 private:
  FocusedWindow current_;
  std::uint64_t changes_ = 0;
};

// Adds `id` to `ids` unless it is empty or there already (ignoring case).
void AddId(std::vector<std::string>& ids, std::string id);

// Waits up to `timeoutMs` for the server and dispatches what came; false when the
// connection is lost. A negative time-out waits for ever.
bool WaitAndDispatch(FocusWatcher& watcher, int timeoutMs);

}  // namespace tarvolin::focus
