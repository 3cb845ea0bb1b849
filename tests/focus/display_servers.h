#pragma once
// Real display servers for the focus watchers: an Xvfb server with the openbox
// window manager, and a headless Sway. Each picks its own display and ends its
// children when it goes away.
#include <memory>
#include <string>
#include <vector>

#include "focus/focus_watcher.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin::test {

class X11Desktop {
 public:
  X11Desktop();
  bool Ready() const { return ready_; }
  const std::string& Problem() const { return problem_; }
  const std::string& Display() const { return display_; }
  ChildOptions Environment() const;
  // An xmessage window with WM_CLASS `name`, "Xmessage"; its window id, or "".
  std::string StartXmessage(const std::string& name);
  // Makes the window active through the window manager.
  bool Activate(const std::string& windowId) const;

 private:
  TempDir dir_;
  std::unique_ptr<BackgroundChild> xvfb_, wm_;
  std::vector<std::unique_ptr<BackgroundChild>> clients_;
  std::string display_;
  bool ready_ = false;
  std::string problem_;
};

class SwayDesktop {
 public:
  SwayDesktop();
  bool Ready() const { return ready_; }
  // What stopped it, for the test's message.
  const std::string& Problem() const { return problem_; }
  // The compositor's socket as an absolute path.
  std::string WaylandDisplay() const { return (dir_.path() / "wayland-1").string(); }
  ChildOptions Environment() const;
  // A window of ours with this app_id; true once Sway lists it.
  bool StartWindow(const std::string& appId);
  // swaymsg as the compositor's user.
  ChildResult Swaymsg(const std::vector<std::string>& args) const;

 private:
  std::vector<std::string> AsCompositorUser(std::vector<std::string> argv) const;

  TempDir dir_;
  std::unique_ptr<BackgroundChild> sway_;
  std::vector<std::unique_ptr<BackgroundChild>> clients_;
  bool ready_ = false;
  std::string problem_;
};

// Dispatches the watcher's events until the focused window's ids are `ids`;
// false when they are not within the bound. A focus change reaches the watcher
// in a few milliseconds (measured in the benchmark).
bool WaitForIds(focus::FocusWatcher& watcher, const std::vector<std::string>& ids, int boundMs = 2000);

}  // namespace tarvolin::test
