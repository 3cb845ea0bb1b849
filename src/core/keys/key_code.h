#pragma once
// The key code: the one 16-bit number that names a key everywhere (document,
// macros, key maps, captions). Ordinary keys carry their PC set-1 make code, keys
// sent with the 0xE0 prefix get 0x100 added, keys without a scan code (mouse,
// media, system and application functions) use private codes 0x110..0x17E, and
// the keyboard's key map names G key n as 0x200 + n. 0 is no key.
#include <cstdint>

namespace tarvolin {

using KeyCode = std::uint16_t;

inline constexpr KeyCode kNoKey = 0;
inline constexpr KeyCode kExtendedKeyFlag = 0x100;  // the 0xE0 prefix

// Number of rows of the key table and of key entries per assignment table.
inline constexpr unsigned kKeyRowCount = 256;

// Row of a key in the key table and in the assignment tables. Codes 0x100..0x1FF
// fold onto rows 128..255 (and 0x180..0x1FF wrap onto 0..127); codes from 0x200
// on (G keys of the key map) give the assignment index code - 0x100, which lies
// beyond the 256 key rows.
constexpr std::uint16_t KeyRowOf(KeyCode code) {
  if (code < 0x100) return code;
  if (code < 0x200) return static_cast<std::uint16_t>((code - 0x80) & 0xFF);
  return static_cast<std::uint16_t>(code - 0x100);
}

// Key code of a key row: rows 0..127 are the codes themselves, rows 128..255 the
// extended codes 0x100..0x17F.
constexpr KeyCode KeyCodeOfRow(std::uint8_t row) {
  return row < 128 ? row : static_cast<KeyCode>(row + 0x80);
}

}  // namespace tarvolin
