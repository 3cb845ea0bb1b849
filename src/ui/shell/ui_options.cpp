/*
 * Turns the argument list into UiOptions and tells from the environment whether windows can be
 * shown. ParseUiOptions walks the arguments once: flags are noted, the two options that take a
 * value go through one shared path, and the remainder is collected in order. The environment is
 * read for the device first, so a command-line value overrides it.
 */
#include "ui/shell/ui_options.h"

#include <cstdlib>
#include <string_view>

namespace tarvolin::ui {

namespace {

// A variable that is present but empty counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

const char* const kUsageText =
    "Usage: tarvolin [--device SPEC] [--trace FILE] [/Start] [/Kill]\n"
    "The configuration application of the Tarvolin keyboard (USB 1d45:5ad7): remap keys,\n"
    "record macros, set the lighting, keep configuration files. It runs in the tray; a\n"
    "second start shows the running copy's window.\n"
    "\n"
    "Options:\n"
    "  --device SPEC  the keyboard: hidraw (default), hidraw:/dev/hidrawN, vkbd:SOCKET or\n"
    "                 emulate:STATEFILE (default from TARVOLIN_DEVICE)\n"
    "  --trace FILE   append every report of the command channel to FILE\n"
    "  /Start         start hidden in the tray, even when the keyboard is found\n"
    "  /Kill          end the running copy (after its open dialogs agree)\n"
    "  -h, --help     print this help and exit\n"
    "  --version      print the version and exit\n";

bool ParseUiOptions(const std::vector<std::string>& args, UiOptions& out, std::string* error) {
  out = {};
  const char* fromEnvironment = std::getenv(kDeviceEnvironment);
  out.device = fromEnvironment && *fromEnvironment ? fromEnvironment : kDefaultDevice;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a later option without its value still makes the call fail.
      out.help = true;
      continue;
    }
    if (arg == "--version") {
      out.version = true;
      continue;
    }
    std::string* target = nullptr;
    std::string_view name;
    for (auto [option, field] : {std::pair{std::string_view("--device"), &out.device},
                                 std::pair{std::string_view("--trace"), &out.trace}}) {
      // The "=" keeps longer names apart: "--devices" matches neither form and goes to rest.
      if (arg == option || arg.starts_with(std::string(option) + "=")) {
        target = field;
        name = option;
      }
    }
    if (!target) {
      out.rest.push_back(arg);
      continue;
    }
    // "--trace=a.txt" is longer than the 7 characters of its name, so the value starts at index 8;
    // a bare "--trace" takes the next argument whatever it looks like, even another option.
    if (arg.size() > name.size()) {
      *target = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      if (error) *error = std::string(name) + " needs a value";
      return false;
    }
    // Reached by "--trace=" as well as by an empty next argument.
    if (target->empty()) {
      if (error) *error = std::string(name) + " needs a value";
      return false;
    }
  }
  return true;
}

bool DisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

}  // namespace tarvolin::ui
