#pragma once
// Per-key lighting maps of the user-defined effect: in each profile's bank, ten
// slots of 21 bytes, one bit per LED (LED n is bit n mod 8 of byte n div 8). The
// area moved as a whole is bank offsets 0 to 215: the slots and six further bytes.
#include <array>
#include <cstddef>
#include <cstdint>

namespace tarvolin {

inline constexpr std::size_t kBankSize = 256;
inline constexpr int kUserSlots = 10;
inline constexpr std::size_t kUserSlotSize = 21;
inline constexpr std::size_t kUserKeyMapAreaSize = 216;
inline constexpr std::size_t kBankChunk = 54;  // four reads or writes cover the area

using BankBytes = std::array<std::uint8_t, kBankSize>;
using UserKeyMapArea = std::array<std::uint8_t, kUserKeyMapAreaSize>;

// The built-in default area the default reset writes.
const UserKeyMapArea& DefaultUserKeyMap();

// Bank offset of the byte holding `led` in `slot`.
constexpr std::size_t SlotByteOffset(int slot, int led) {
  return kUserSlotSize * static_cast<std::size_t>(slot) + static_cast<std::size_t>(led) / 8;
}
constexpr std::uint8_t LedMask(int led) { return static_cast<std::uint8_t>(1u << (led % 8)); }

}  // namespace tarvolin
