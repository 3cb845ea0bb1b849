#pragma once
// The keyboard's memory as the firmware keeps it: information block, parameter
// area, three lighting banks, three key-map pages, the factory page and the macro
// area. A plain record; the firmware model guards it and the state file stores it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/device/device_info.h"
#include "core/device/factory_key_map.h"
#include "core/device/protocol.h"
#include "core/lighting/user_key_map.h"

namespace tarvolin::vkbd {

// Bytes 0..5 of the information block identify the firmware: vendor, product
// (both little-endian) and the firmware version 1.0 (minor, major).
inline constexpr std::uint8_t kInfoIdentity[] = {0x45, 0x1D, 0xD7, 0x5A, 0x00, 0x01};

// The parameter area holds the three 42-byte lighting records and room behind them:
// the lighting panel reads 56 bytes at offset 84, up to byte 139.
inline constexpr std::size_t kParamAreaSize = 256;
inline constexpr int kDefaultMacroUnits = 0x3F;

// The nine G keys (06 A2 01 .. 06 A2 09) sit at matrix positions 108..116, the
// first positions after the last one the built-in factory copy uses.
inline constexpr std::size_t kGKeyFirstPosition = 108;
inline constexpr int kGKeyCount = 9;

using InfoBlock = std::array<std::uint8_t, kInfoSize>;
using ParamArea = std::array<std::uint8_t, kParamAreaSize>;

struct FirmwareMemory {
  InfoBlock info{};
  ParamArea params{};
  std::array<BankBytes, kHardwareProfiles> banks{};
  std::array<KeyMapPageBytes, kHardwareProfiles> pages{};
  KeyMapPageBytes defaultPage{};
  std::vector<std::uint8_t> macroArea;  // 128 x info byte 11 bytes
};

bool operator==(const FirmwareMemory& a, const FirmwareMemory& b);

// What a factory-fresh keyboard is built from.
struct FactoryOptions {
  int macroUnits = kDefaultMacroUnits;     // 0..255
  std::vector<std::uint8_t> effects;       // empty: the default list; at most 32, none 0
  int activeProfile = 0;                   // 0..2
};

// Effects 1..23, 25..29 and 254, in that order.
const std::vector<std::uint8_t>& DefaultEffectList();
// The keyboard's own factory page: the built-in copy plus the nine G keys.
const KeyMapPageBytes& DefaultKeyPage();

// nullopt and a message when an option is out of range.
std::optional<FirmwareMemory> MakeFactoryMemory(const FactoryOptions& options, std::string* error);

// The invariants every memory image holds: the macro area matches byte 11 and the
// active profile is 0..2. False and a message otherwise.
bool CheckMemory(const FirmwareMemory& memory, std::string* error);

}  // namespace tarvolin::vkbd
