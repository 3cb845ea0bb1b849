#pragma once
// Which HID collections belong to the keyboard: its vendor and product, and the
// top-level usages of its configuration and consumer-control collections.
#include <cstdint>

#include "core/device/hid/transport.h"

namespace tarvolin {

inline constexpr std::uint16_t kKeyboardVendorId = 0x1D45;
inline constexpr std::uint16_t kKeyboardProductId = 0x5AD7;
inline constexpr std::uint16_t kConfigUsagePage = 0xFF1C;
inline constexpr std::uint16_t kConfigUsage = 0x92;
inline constexpr std::uint16_t kConsumerUsagePage = 0x0C;
inline constexpr std::uint16_t kConsumerUsage = 0x01;

// Vendor and product identifiers match.
bool IsKeyboard(const HidCollectionInfo& info);
// The keyboard's command collection (usage page 0xFF1C, usage 0x92).
bool IsConfigCollection(const HidCollectionInfo& info);
// The keyboard's consumer-control collection (usage page 0x0C, usage 0x01).
bool IsConsumerCollection(const HidCollectionInfo& info);

}  // namespace tarvolin
