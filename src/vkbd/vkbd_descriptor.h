#pragma once
// How the virtual keyboard looks on the USB: vendor and product, its two top-level
// collections and the one report descriptor that declares them. The socket server,
// the in-process backend and the uhid front end all present exactly this.
#include <array>
#include <cstdint>
#include <span>

#include "core/common/le_bytes.h"
#include "core/device/hid/transport.h"

namespace tarvolin::vkbd {

inline constexpr std::uint16_t kVendorId = 0x1D45;
inline constexpr std::uint16_t kProductId = 0x5AD7;

// Consumer-control usages the keyboard sends: its lighting was changed on the
// keyboard itself (0x0401), and two tray-icon states (0x1811 shows the alternate
// icon, 0x1810 returns to the normal one).
inline constexpr std::uint16_t kConsumerLightingChanged = 0x0401;
inline constexpr std::uint16_t kConsumerIconNormal = 0x1810;
inline constexpr std::uint16_t kConsumerIconAlternate = 0x1811;

inline constexpr std::uint8_t kConsumerReportId = 3;

struct VkbdCollection {
  std::uint16_t usagePage;
  std::uint16_t usage;
  std::uint8_t reportId;
  HidReportLengths lengths;  // bytes including the report id
};

inline constexpr std::size_t kConfigCollection = 0;
inline constexpr std::size_t kConsumerCollection = 1;

// Configuration (0xFF1C/0x92, report 4: 64-byte input and output) and consumer
// control (0x0C/0x01, report 3: one 16-bit usage, 3 bytes with the id).
std::span<const VkbdCollection> VkbdCollections();
Bytes VkbdReportDescriptor();

// The input report for a consumer usage; usage 0 is the release report.
std::array<std::uint8_t, 3> ConsumerReport(std::uint16_t usage);

}  // namespace tarvolin::vkbd
