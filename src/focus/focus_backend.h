#pragma once
// Chooses the focus watcher for the session this program runs in.
#include <memory>
#include <string>

#include "focus/focus_watcher.h"
#include "focus/focus_words.h"

namespace tarvolin::focus {

// What decides the choice, as the environment gives it.
struct SessionInfo {
  std::string waylandDisplay;  // $WAYLAND_DISPLAY
  std::string x11Display;      // $DISPLAY
  std::string desktop;         // $XDG_CURRENT_DESKTOP, e.g. "KDE", "GNOME", "sway"
  static SessionInfo FromEnvironment();
};

struct OpenedWatcher {
  std::unique_ptr<FocusWatcher> watcher;
  FocusWords problem;  // without a watcher: why none works
  FocusWords hint;     // a desktop's script tells the active window: what turns it on
};

inline constexpr const char* kKwinSender = "KWin script";
inline constexpr const char* kGnomeSender = "GNOME Shell extension";

// The desktop script that tells this session's active window over the session
// bus (kKwinSender, kGnomeSender), or nothing when a protocol tells it.
const char* DbusSender(const SessionInfo& session);
// What turns that script on.
FocusWords DbusSenderHint(const char* sender);

// A Wayland session uses the wlroots protocol (X11 would see only the Xwayland
// windows); KDE Plasma and GNOME Shell tell the active window through their own
// scripts instead; an X11 session uses _NET_ACTIVE_WINDOW.
OpenedWatcher OpenFocusWatcher(const SessionInfo& session);

}  // namespace tarvolin::focus
