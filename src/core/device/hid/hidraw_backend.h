#pragma once
// HID collections of the Linux hidraw driver. Enumeration reads sysfs
// (<sys>/class/hidraw/hidrawN/device/uevent and report_descriptor) and lists one
// collection path per top-level collection; Open confirms the device with
// HIDIOCGRAWINFO and reads the descriptor from the opened node itself.
#include <memory>
#include <string>
#include <string_view>

#include "core/device/hid/transport.h"

namespace tarvolin {

struct HidrawRoots {
  std::string sys = "/sys";
  std::string dev = "/dev";
  // Exists while udev runs; without it (containers, build machines) nodes are
  // watched in dev instead of through udev's events.
  std::string udevControl = "/run/udev/control";
};

// node: "" to scan every hidraw node, or one node such as "/dev/hidraw3".
// nullptr when node is not a hidraw node below roots.dev.
std::unique_ptr<HidBackend> MakeHidrawBackend(std::string_view node, HidrawRoots roots = {});

// The message for a node that exists but could not be opened (errno err): names
// the node and, for access and busy errors, the fix.
std::string HidrawOpenError(const std::string& node, int err);

}  // namespace tarvolin
