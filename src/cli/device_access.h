#pragma once
// How a tarvolinctl command reaches the keyboard: the backend named by --device
// (or TARVOLIN_DEVICE), the --trace file, and one connection pass that runs the
// connection handler (factory key map, information block) before the command.
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "core/common/core_events.h"
#include "core/device/device_link.h"

namespace tarvolin::cli {

// What the core tells a command-line run: message boxes go to stderr, the window
// actions have nothing to show.
class CliEvents : public CoreEvents {
 public:
  void MessageBox(std::string_view key, const std::string& text) override;
};

// A link over the backend of ctx.device with ctx.trace attached, not yet connected.
// nullptr after Fail() (exit 1) for an unknown device spec or a trace file that
// cannot be opened.
std::unique_ptr<DeviceLink> MakeDeviceLink(CliContext& ctx);

// MakeDeviceLink, then one connection pass with `events`. nullptr after Fail()
// (exit 1) when no keyboard answers; the message names the device spec and carries
// the transport's hint (for example the hidraw access fix).
std::unique_ptr<DeviceLink> OpenKeyboard(CliContext& ctx, CoreEvents& events);
// The same with a CliEvents of its own.
std::unique_ptr<DeviceLink> OpenKeyboard(CliContext& ctx);

}  // namespace tarvolin::cli
