#pragma once
// Names on the hidraw side: the collection paths that enumeration hands out
// ("/dev/hidraw3#ff1c:0092", one per top-level collection of a node) and the HID
// identity the kernel writes to a node's sysfs uevent file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvolin {

struct HidrawCollectionPath {
  std::string node;  // "/dev/hidraw3"
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
};

std::string FormatCollectionPath(std::string_view node, std::uint16_t usagePage, std::uint16_t usage);
// nullopt unless the text is "<folder>/hidraw<digits>#<4 hex>:<4 hex>".
std::optional<HidrawCollectionPath> ParseCollectionPath(std::string_view path);
// True for "<folder>/hidraw<digits>" (the node part of a collection path).
bool IsHidrawNodePath(std::string_view node);

struct HidIdentity {
  std::uint32_t bus = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::string name;
};

// Reads HID_ID=<bus>:<vendor>:<product> (hex, vendor and product 8 digits wide)
// and HID_NAME= from a uevent file's text; nullopt without a valid HID_ID.
std::optional<HidIdentity> ParseHidUevent(std::string_view uevent);

}  // namespace tarvolin
