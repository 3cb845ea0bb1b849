#pragma once
// The focused window on X11: the window manager publishes it as _NET_ACTIVE_WINDOW
// on the root window, so a PropertyNotify on the root tells of every change.
#include <memory>
#include <string>

#include "focus/focus_watcher.h"
#include "focus/focus_words.h"

namespace tarvolin::focus {

// Connects to `display` (empty: $DISPLAY). Nothing, with the reason in `why`,
// when there is no X server or its window manager does not publish the active
// window.
std::unique_ptr<FocusWatcher> OpenX11FocusWatcher(const std::string& display, FocusWords& why);

// The executable's name of process `pid`: the last part of /proc/PID/exe, or
// /proc/PID/comm (at most 15 characters) when the link cannot be read.
std::string ExecutableName(int pid, const std::string& procRoot = "/proc");

}  // namespace tarvolin::focus
