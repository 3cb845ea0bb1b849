#pragma once
// The keyboard's 48-byte information block (commands 3 and 4).
//
// 0-9 kept as read | 10 active hardware profile 0..2 | 11 macro area capacity in
// units of 128 bytes | 12-15 kept as read | 16-47 offered lighting effects, one
// mode number a byte, 0 for an unused slot
#include <array>
#include <cstdint>
#include <vector>

#include "core/device/protocol.h"

namespace tarvolin {

inline constexpr std::size_t kInfoActiveProfileOffset = 10;
inline constexpr std::size_t kInfoMacroUnitsOffset = 11;
inline constexpr std::size_t kInfoEffectsOffset = 16;
inline constexpr std::size_t kInfoEffectsCount = 32;
inline constexpr int kMacroUnitBytes = 128;
inline constexpr int kHardwareProfiles = 3;

struct DeviceInfo {
  std::array<std::uint8_t, kInfoSize> bytes{};
};

int InfoActiveProfile(const DeviceInfo& info);      // byte 10 as stored
int InfoMacroCapacityBytes(const DeviceInfo& info);  // 128 x byte 11
// The non-zero mode numbers of bytes 16..47, in slot order.
std::vector<std::uint8_t> InfoOfferedEffects(const DeviceInfo& info);
// The same block with only byte 10 changed.
DeviceInfo WithActiveProfile(const DeviceInfo& info, std::uint8_t profile);

}  // namespace tarvolin
