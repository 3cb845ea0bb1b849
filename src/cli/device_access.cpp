#include "cli/device_access.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "core/device/connection.h"
#include "core/lang/language.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::cli {

void CliEvents::MessageBox(std::string_view key, const std::string& text) {
  // Without a language file the key says more than "#Error".
  std::cerr << "tarvolinctl: " << (text == kMissingText ? std::string(key) : text) << '\n';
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

std::unique_ptr<DeviceLink> OpenKeyboard(CliContext& ctx, CoreEvents& events) {
  auto link = MakeDeviceLink(ctx);
  if (!link) return nullptr;
  std::string error;
  if (!ConnectOnce(*link, events, &error)) {
    Fail(ctx, "no keyboard on " + ctx.device + ": " + error);
    return nullptr;
  }
  return link;
}

std::unique_ptr<DeviceLink> OpenKeyboard(CliContext& ctx) {
  CliEvents events;
  return OpenKeyboard(ctx, events);
}

}  // namespace tarvolin::cli
