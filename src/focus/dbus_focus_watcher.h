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
// heard, so another program can ask it (an error while it has heard nothing).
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

// KWin runs a script's body once, when it loads it: the active window it told
// then went nowhere if this program did not own the name yet. Given the script's
// id, the receiver asks KWin to unload it and, once KWin answers that it was
// loaded (it is on), to load the enabled scripts again, as KWin's settings page
// does: the script tells the active window anew. A script that is off stays off.
inline constexpr const char* kKwinBusName = "org.kde.KWin";
inline constexpr const char* kKwinScriptingPath = "/Scripting";
inline constexpr const char* kKwinScriptingInterface = "org.kde.kwin.Scripting";
inline constexpr const char* kKwinScriptId = "tarvolin-focus";

// `backend` names the sender in messages ("KWin script", "GNOME Shell extension");
// `kwinScript`, the KWin script to reload once the name is owned (or none).
// Nothing, with the reason in `why`, without a session bus or when another
// program already owns the name.
std::unique_ptr<FocusWatcher> OpenDbusFocusWatcher(const std::string& backend, FocusWords& why,
                                                   const char* kwinScript = nullptr);

// Asks the program that owns the name for the ids it last heard; nothing when no
// program owns it, it has heard nothing yet (`why` says which) or it does not answer.
// `ownerRunning`, when given, tells whether a program owns the name.
std::optional<std::vector<std::string>> AskDbusFocusOwner(FocusWords& why, bool* ownerRunning = nullptr);

}  // namespace tarvolin::focus
