#pragma once
// The focused window as a desktop's own script tells it over the session bus:
// KDE Plasma's KWin script and GNOME Shell's extension (installed with the
// package, data/focus/) call
//
//   org.tarvolin.Tarvolin  /org/tarvolin/Tarvolin/AppFocus
//   org.tarvolin.AppFocus1.WindowActivated(s resourceClass, s resourceName)
//
// on every activation (two empty strings: no window). The receiver owns the bus
// name and answers org.tarvolin.AppFocus1.Current() -> (as ids) with what it last
// heard, so another program can ask it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "focus/focus_watcher.h"
#include "focus/focus_words.h"

namespace tarvolin::focus {

inline constexpr const char* kFocusBusName = "org.tarvolin.Tarvolin";
inline constexpr const char* kFocusObjectPath = "/org/tarvolin/Tarvolin/AppFocus";
inline constexpr const char* kFocusInterface = "org.tarvolin.AppFocus1";

// `backend` names the sender in messages ("KWin script", "GNOME Shell extension").
// Nothing, with the reason in `why`, without a session bus or when another
// program already owns the name.
std::unique_ptr<FocusWatcher> OpenDbusFocusWatcher(const std::string& backend, FocusWords& why);

// Asks the program that owns the name for the ids it last heard; nothing when no
// program owns it (`why` says so) or it does not answer.
std::optional<std::vector<std::string>> AskDbusFocusOwner(FocusWords& why);

}  // namespace tarvolin::focus
