/*
 * Turns the context's device spec into a connected link and device failures into messages.
 * OpenKeyboard puts the link from MakeDeviceLink into a CliLink, whose transaction therefore
 * begins before ConnectOnce runs. A failure on the way is reported once through Fail and comes
 * back as a null pointer or an empty CliLink, which the caller has to test before using it.
 */
#include "cli/device_access.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "core/device/connection.h"
#include "core/device/dev_result.h"
#include "core/device/protocol.h"
#include "core/lang/language.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::cli {

void CliEvents::MessageBox(std::string_view key, const std::string& text) {
  // Without a language file the key says more than "#Error".
  std::cerr << "tarvolinctl: " << (text == kMissingText ? std::string(key) : text) << '\n';
}

std::string DeviceResultText(int code) {
  return std::string(DevResultText(code)) + " (" + DevResultName(code) + ")";
}

std::string KeyboardSilence(DeviceLink& link) {
  const int rc = DevTest(link);
  return rc == DEV_OK ? std::string() : ": " + DeviceResultText(rc);
}

std::unique_ptr<DeviceLink> MakeDeviceLink(CliContext& ctx) {
  vkbd::RegisterEmulateBackend();
  std::string error;
  auto backend = MakeHidBackend(ctx.device, &error);
  if (!backend) {
    Fail(ctx, error.empty() ? "unknown device \"" + ctx.device + "\"" : error);
    return nullptr;
  }
  auto link = std::make_unique<DeviceLink>(std::move(backend));
  if (!ctx.trace.empty() && !link->SetTraceFile(ctx.trace)) {
    Fail(ctx, "cannot open the trace file " + ctx.trace + ": " + std::strerror(errno));
    return nullptr;
  }
  return link;
}

CliLink OpenKeyboard(CliContext& ctx, CoreEvents& events) {
  CliLink link(MakeDeviceLink(ctx));
  if (!link) return {};
  std::string error;
  const bool connected = ConnectOnce(*link, events, &error);
  // Looked at before `connected`, whatever ConnectOnce returned: a keyboard held by another
  // program gets its own message instead of being reported as absent.
  if (const std::string busy = link->BusyReason(); !busy.empty()) {
    Fail(ctx, "the keyboard on " + ctx.device + " is " + busy + "; nothing was changed, try again when it is done");
    return {};
  }
  if (!connected) {
    Fail(ctx, "no keyboard on " + ctx.device + ": " + error);
    return {};
  }
  return link;
}

CliLink OpenKeyboard(CliContext& ctx) {
  CliEvents events;
  return OpenKeyboard(ctx, events);
}

}  // namespace tarvolin::cli
