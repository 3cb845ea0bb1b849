/*
 * Reads the device and trace settings from the arguments, with the environment as the fallback for
 * the device, and checks the environment for a display. Arguments it does not recognise, "--help"
 * among them, are passed on in rest. A failed parse returns at once, leaving out filled only up to
 * that point.
 */
#include "ui/ui_options.h"

#include <cstdlib>
#include <string_view>

namespace tarvolin::ui {

namespace {

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

}  // namespace

bool ParseUiOptions(const std::vector<std::string>& args, UiOptions& out, std::string* error) {
  out = {};
  const char* fromEnvironment = std::getenv(kDeviceEnvironment);
  out.device = fromEnvironment && *fromEnvironment ? fromEnvironment : kDefaultDevice;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string* target = nullptr;
    std::string_view name;
    for (auto [option, field] : {std::pair{std::string_view("--device"), &out.device},
                                 std::pair{std::string_view("--trace"), &out.trace}}) {
      if (arg == option || arg.starts_with(std::string(option) + "=")) {
        target = field;
        name = option;
      }
    }
    if (!target) {
      out.rest.push_back(arg);
      continue;
    }
    // "--device=hidraw" gives substr(9), "hidraw"; "--device hidraw" uses the following element,
    // and ++i keeps the loop from seeing it again.
    if (arg.size() > name.size()) {
      *target = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      if (error) *error = std::string(name) + " needs a value";
      return false;
    }
    if (target->empty()) {
      if (error) *error = std::string(name) + " needs a value";
      return false;
    }
  }
  return true;
}

bool DisplayAvailable() { return Set("QT_QPA_PLATFORM") || Set("DISPLAY") || Set("WAYLAND_DISPLAY"); }

}  // namespace tarvolin::ui
