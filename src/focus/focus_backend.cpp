/*
 * Reads three environment variables and opens the one watcher that suits them. OpenFocusWatcher
 * tests Wayland before X11, and within Wayland a desktop with its own script before the wlroots
 * protocol. There is no second try: if the chosen watcher cannot open, no other kind is attempted.
 */
#include "focus/focus_backend.h"

#include <cstdlib>

#include "focus/dbus_focus_watcher.h"
#include "focus/wlr_focus_watcher.h"
#include "focus/x11_focus_watcher.h"

namespace tarvolin::focus {

namespace {

std::string Env(const char* name) {
  // An unset variable and an empty one come out alike, so callers test only for empty.
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool DesktopIs(const std::string& desktops, std::string_view name) {
  // A colon-separated list, such as "ubuntu:GNOME".
  std::string_view rest = desktops;
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // Whole entries are compared, case included: "ubuntu:GNOME" fails on "ubuntu" and matches on
    // the next round.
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

// The sender must not be null; any text other than kKwinSender gets the GNOME hint.
FocusWords DbusSenderHint(const char* sender) {
  return {std::string_view(sender) == kKwinSender ? "FOCUS_HINT_KWIN" : "FOCUS_HINT_GNOME", ""};
}

OpenedWatcher OpenFocusWatcher(const SessionInfo& session) {
  OpenedWatcher opened;
  if (!session.waylandDisplay.empty()) {
    if (const char* sender = DbusSender(session)) {
      // Set whether or not the watcher opens: owning the bus name does not show that the script is
      // on.
      opened.hint = DbusSenderHint(sender);
      const bool kwin = std::string_view(sender) == kKwinSender;
      opened.watcher = OpenDbusFocusWatcher(sender, opened.problem, kwin ? kKwinScriptId : nullptr);
      return opened;
    }
    opened.watcher = OpenWlrFocusWatcher(session.waylandDisplay, opened.problem);
    return opened;
  }
  if (!session.x11Display.empty()) {
    opened.watcher = OpenX11FocusWatcher(session.x11Display, opened.problem);
    return opened;
  }
  opened.problem = {"FOCUS_NO_SESSION", ""};
  return opened;
}

}  // namespace tarvolin::focus
