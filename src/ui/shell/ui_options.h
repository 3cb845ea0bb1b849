#pragma once
// The command line of the desktop program: `--device SPEC` (default: the
// environment's TARVOLIN_DEVICE, else "hidraw") and `--trace FILE`, as in the
// other programs; every other argument is left, in order, for the start
// switches ("/Start", "/Kill") and Qt's own options.
#include <string>
#include <vector>

namespace tarvolin::ui {

inline constexpr const char* kDeviceEnvironment = "TARVOLIN_DEVICE";
inline constexpr const char* kDefaultDevice = "hidraw";

struct UiOptions {
  std::string device;
  std::string trace;
  bool help = false;     // --help or -h: print the usage and end
  bool version = false;  // --version: print the version and end
  std::vector<std::string> rest;
};

// What --help prints.
extern const char* const kUsageText;

// False with *error set when an option lacks its value.
bool ParseUiOptions(const std::vector<std::string>& args, UiOptions& out, std::string* error);

// A window system to show windows on: Qt's platform named outright, or an X11 or
// Wayland display in the environment.
bool DisplayAvailable();

}  // namespace tarvolin::ui
