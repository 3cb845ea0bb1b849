#include "focus/focus_backend.h"

#include <cstdlib>

#include "focus/dbus_focus_watcher.h"
#include "focus/wlr_focus_watcher.h"
#include "focus/x11_focus_watcher.h"

namespace tarvolin::focus {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool DesktopIs(const std::string& desktops, std::string_view name) {
  // A colon-separated list, such as "ubuntu:GNOME".
  std::string_view rest = desktops;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    if (rest.substr(0, colon) == name) return true;
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return false;
}

}  // namespace

SessionInfo SessionInfo::FromEnvironment() {
  return {Env("WAYLAND_DISPLAY"), Env("DISPLAY"), Env("XDG_CURRENT_DESKTOP")};
}

const char* DbusSender(const SessionInfo& session) {
  // KWin and Mutter offer Wayland clients no protocol that tells the active
  // window; scripts of their own tell us over the session bus.
  if (session.waylandDisplay.empty()) return nullptr;
  if (DesktopIs(session.desktop, "KDE")) return kKwinSender;
  if (DesktopIs(session.desktop, "GNOME")) return kGnomeSender;
  return nullptr;
}

std::string DbusSenderHint(const char* sender) {
  if (std::string_view(sender) == kKwinSender) {
    return "the KWin script \"Tarvolin focus\" reports the active window: turn it on in System Settings > "
           "Window Management > KWin Scripts";
  }
  return "the GNOME Shell extension \"tarvolin-focus@tarvolin\" reports the active window: turn it on with "
         "'gnome-extensions enable tarvolin-focus@tarvolin' and log in again";
}

OpenedWatcher OpenFocusWatcher(const SessionInfo& session) {
  OpenedWatcher opened;
  if (!session.waylandDisplay.empty()) {
    if (const char* sender = DbusSender(session)) {
      opened.hint = DbusSenderHint(sender);
      std::string why;
      const bool kwin = std::string_view(sender) == kKwinSender;
      opened.watcher = OpenDbusFocusWatcher(sender, why, kwin ? kKwinScriptId : nullptr);
      if (!opened.watcher) opened.problem = why + "; " + opened.hint;
      return opened;
    }
    std::string why;
    opened.watcher = OpenWlrFocusWatcher(session.waylandDisplay, why);
    if (!opened.watcher) opened.problem = "Wayland: " + why;
    return opened;
  }
  if (!session.x11Display.empty()) {
    std::string why;
    opened.watcher = OpenX11FocusWatcher(session.x11Display, why);
    if (!opened.watcher) opened.problem = "X11: " + why;
    return opened;
  }
  opened.problem = "no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set";
  return opened;
}

}  // namespace tarvolin::focus
