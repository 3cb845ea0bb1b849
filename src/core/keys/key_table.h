#pragma once
// The key table: one row per key row (0..255) with the key's language key, its
// English reference name, its place in the editor's key-selection list, its
// Windows virtual key and the code the keyboard firmware uses for it. Constant
// data and pure lookups only.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/keys/key_code.h"

namespace tarvolin {

// List positions 0..110 are the editor's key-selection list.
inline constexpr std::uint16_t kKeyListSize = 111;
inline constexpr std::uint16_t kListPositionNotOffered = 0x8000;  // listed key, not in the list
inline constexpr std::uint16_t kListPositionEmpty = 0xFFFF;       // empty row
inline constexpr std::uint8_t kNoVirtualKey = 0xFF;

struct KeyInfo {
  std::string_view languageKey;  // key of the display name in section TEXT, or empty
  std::string_view englishName;  // reference text; empty for empty rows
  std::uint16_t listPosition = kListPositionEmpty;
  std::uint8_t virtualKey = kNoVirtualKey;
  std::uint8_t deviceCode = 0;

  constexpr bool IsEmpty() const { return englishName.empty(); }
};

// A listed key with its code, in the order of the key codes.
struct KeyTableEntry {
  KeyCode code;
  KeyInfo info;
};

// The 256 rows, indexed by key row.
const std::array<KeyInfo, kKeyRowCount>& KeyTable();
// The keys that have a row, in key-code order (rows not listed are empty).
std::span<const KeyTableEntry> KeyTableEntries();

// Row of a key code; an empty row for codes whose row lies beyond the table
// (G key codes 0x200 and above).
const KeyInfo& KeyInfoOf(KeyCode code);

// How a device code travels to the keyboard.
enum class DeviceCodeClass {
  kNone,      // 0x00: cannot be sent
  kSystem,    // 0x81..0x83: generic-desktop System Power Down, Sleep, Wake Up
  kConsumer,  // 0xC0..0xD5: 0xC0 + index into ConsumerUsageTable
  kMouse,     // 0xF1..0xF3 buttons, 0xF4/0xF5 wheel up/down
  kKeyboard,  // every other value: HID keyboard-page usage
};
DeviceCodeClass ClassOfDeviceCode(std::uint8_t deviceCode);

// Consumer-page usages of device codes 0xC0..0xD1; the table is searched as 32
// entries, the 18 usages followed by zeros.
inline constexpr std::size_t kConsumerUsageCount = 18;
inline constexpr std::size_t kConsumerSearchSize = 32;
inline constexpr std::uint8_t kConsumerDeviceCodeBase = 0xC0;
const std::array<std::uint16_t, kConsumerUsageCount>& ConsumerUsageTable();
// Usage of a consumer device code; 0 for 0xD2..0xD5 and every non-consumer code.
std::uint16_t ConsumerUsageOfDeviceCode(std::uint8_t deviceCode);

// HID usage of a key: page 0 none, 1 system, 2 mouse, 7 keyboard, 12 consumer.
struct KeyUsage {
  std::uint16_t page = 0;
  std::uint16_t value = 0;
  friend constexpr bool operator==(const KeyUsage&, const KeyUsage&) = default;
};
inline constexpr std::uint16_t kUsagePageNone = 0;
inline constexpr std::uint16_t kUsagePageSystem = 1;
inline constexpr std::uint16_t kUsagePageMouse = 2;
inline constexpr std::uint16_t kUsagePageKeyboard = 7;
inline constexpr std::uint16_t kUsagePageConsumer = 12;

// {page, device code} of the key's row. Consumer device codes are reported as
// page 7 with the device code as value (the media list gives the real usage).
KeyUsage UsageOfKeyCode(KeyCode code);
// The first key (in row order) whose device code matches the usage; 0 when none.
KeyCode KeyCodeOfUsage(KeyUsage usage);

// Key-selection list: the row's position (0xFFFF for empty rows, 0x8000 for keys
// the list does not offer), and the first key in row order at a position.
std::uint16_t ListPositionOfKeyCode(KeyCode code);
KeyCode KeyCodeOfListPosition(std::uint16_t position);

}  // namespace tarvolin
