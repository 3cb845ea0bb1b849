#pragma once
// Starting with the desktop session (XDG Autostart): a file "tarvolin.desktop" in
// $XDG_CONFIG_HOME/autostart/ starts the program for this user; one of the same
// name in the autostart folder of a $XDG_CONFIG_DIRS folder (default /etc/xdg,
// where the package puts it) starts it for everyone. The user's file overrides
// the system's, and "Hidden=true" (or GNOME's "X-GNOME-Autostart-enabled=false")
// in the file that counts switches it off.
#include <string>
#include <vector>

namespace tarvolin {

inline constexpr const char* kAutostartFileName = "tarvolin.desktop";

struct AutostartPlaces {
  std::string userFile;                  // $XDG_CONFIG_HOME/autostart/tarvolin.desktop
  std::vector<std::string> systemFiles;  // <dir>/autostart/tarvolin.desktop per $XDG_CONFIG_DIRS entry
};

// The places for `configFolder` (the user's $XDG_CONFIG_HOME, ending with '/') and
// $XDG_CONFIG_DIRS from the environment (relative entries are ignored, as the XDG
// base directory rules say).
AutostartPlaces AutostartPlacesFor(const std::string& configFolder);

// Whether the session would start the program: the user's file when there is one,
// else the first system file found.
bool AutostartEnabled(const AutostartPlaces& places);

// Switches it. On writes the user's entry starting `program` with "/Start" (hidden
// in the tray); off removes the user's entry, or writes one with "Hidden=true"
// when a system entry would start the program anyway. False when the file could
// not be written or removed; the old file is then as it was.
bool SetAutostart(const AutostartPlaces& places, bool on, const std::string& program);

// `program` as one argument of an Exec line: quoted, with the characters the
// desktop entry format reserves escaped, when it holds anything but plain path
// characters.
std::string DesktopExecArgument(const std::string& program);

}  // namespace tarvolin
