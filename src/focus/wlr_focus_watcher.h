#pragma once
// The focused window on wlroots compositors (Sway, Hyprland, river, labwc,
// Wayfire): zwlr_foreign_toplevel_manager_v1 lists every toplevel with its app_id
// and its states; the one whose state holds "activated" has the focus.
#include <memory>
#include <string>

#include "focus/focus_watcher.h"
#include "focus/focus_words.h"

namespace tarvolin::focus {

// Connects to `display` (empty: $WAYLAND_DISPLAY). Nothing, with the reason in
// `why`, when there is no compositor or it does not offer the protocol.
std::unique_ptr<FocusWatcher> OpenWlrFocusWatcher(const std::string& display, FocusWords& why);

}  // namespace tarvolin::focus
