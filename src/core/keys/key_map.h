#pragma once
// The keyboard's own key map: one 512-byte page per hardware profile, holding a
// 3-byte entry (kind, sub-code, data) for each of the 126 matrix positions, then
// 134 bytes copied from the factory page. Entry kinds:
//
//   00 00 00  nothing                     03 lo hi  consumer usage
//   01 01 b   mouse button 1/2/4          04 lo hi  generic-desktop usage
//   01 05 d   wheel 01 up / FF down       05 01 n   play macro at list position n
//   02 01 m   modifier bit                05 02 00  stop the playing macro
//   02 02 u   HID keyboard usage          05 05 f   keyboard function f
//                                         06 A2 q   G key q - 1 (q = 1..18)
//
// The key at a matrix position is the key code of its factory entry; positions
// whose factory entry names no key belong to the firmware and never change.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/keys/key_assignment.h"
#include "core/keys/key_code.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

// A key-map page: 126 three-byte entries (kind, sub-code, data), one per matrix
// position, then 134 bytes that travel unchanged.
inline constexpr std::size_t kKeyMapPageSize = 512;
inline constexpr std::size_t kKeyMapEntrySize = 3;
inline constexpr std::size_t kKeyMapPositions = 126;
inline constexpr std::size_t kKeyMapTailOffset = kKeyMapPositions * kKeyMapEntrySize;  // 378
using KeyMapPageBytes = std::array<std::uint8_t, kKeyMapPageSize>;

struct KeyMapEntry {
  std::uint8_t kind = 0;
  std::uint8_t sub = 0;
  std::uint8_t data = 0;
  friend constexpr bool operator==(const KeyMapEntry&, const KeyMapEntry&) = default;
};

// Entry kinds and the sub-codes that go with them.
inline constexpr std::uint8_t kMapKindNone = 0x00;
inline constexpr std::uint8_t kMapKindMouse = 0x01;
inline constexpr std::uint8_t kMapKindKeyboard = 0x02;
inline constexpr std::uint8_t kMapKindConsumer = 0x03;
inline constexpr std::uint8_t kMapKindSystem = 0x04;
inline constexpr std::uint8_t kMapKindFirmware = 0x05;
inline constexpr std::uint8_t kMapKindGKey = 0x06;

inline constexpr std::uint8_t kMapMouseButton = 0x01;
inline constexpr std::uint8_t kMapMouseWheel = 0x05;
inline constexpr std::uint8_t kMapModifier = 0x01;
inline constexpr std::uint8_t kMapUsage = 0x02;
inline constexpr std::uint8_t kMapPlayMacro = 0x01;
inline constexpr std::uint8_t kMapStopMacro = 0x02;
inline constexpr std::uint8_t kMapFunction = 0x05;
inline constexpr std::uint8_t kMapGKeySub = 0xA2;

// Entry p of a page (p below 126); an empty entry for a position outside it.
KeyMapEntry KeyMapEntryAt(const KeyMapPageBytes& page, std::size_t position);
void SetKeyMapEntry(KeyMapPageBytes& page, std::size_t position, KeyMapEntry entry);

// The key an entry stands for: a keyboard key, modifier, mouse button, wheel
// direction, consumer or system key, or 0x200 + n for G key n; 0 for entries that
// name no key (nothing, macros, functions, anything unknown).
KeyCode KeyCodeOfKeyMapEntry(KeyMapEntry entry);

// Whether a single-key assignment to `target` reaches the keyboard as that key:
// modifiers, mouse buttons, the wheel and keys with a keyboard-page usage. Any
// other key (F13, Copy, Power, the media keys) would go out as an entry that
// names no key, which the keyboard treats as disabled; editors offer only these.
bool IsRemapTarget(KeyCode target);

// Whether `code` (a key code, or 0x200 + n for G key n) is the key of a matrix
// position of `factory`: only those keys' assignments reach the keyboard.
bool IsKeyOfKeyMap(const KeyMapPageBytes& factory, KeyCode code);

// The bytes the keyboard receives for an assignment of the key whose factory entry
// is `factory`. A play-macro entry names the macro by its position in `macros`
// (0 when the identifier is missing). A media index outside the media list, and a
// type the entries never carry, keep the factory bytes.
KeyMapEntry EncodeKeyAssignment(const KeyAssignment& entry, KeyMapEntry factory,
                                const std::vector<MacroRecord>& macros);

// Turns a page read from the keyboard back into one key table of 512 entries:
// every entry reset (the G entries keep their identifiers in `extra`), then each
// key position whose bytes differ from the factory entry becomes an assignment;
// bytes that no assignment can express leave the key disabled (type 1).
void DecodeKeyMapPage(const KeyMapPageBytes& page, const KeyMapPageBytes& factory,
                      std::span<KeyAssignment, kEntriesPerTable> table);

}  // namespace tarvolin
