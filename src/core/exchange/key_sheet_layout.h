#pragma once
// Where each key sits on the printed key sheet: a full-size board in units of a
// quarter key width, the G keys in a column at its left.
#include <cstdint>
#include <span>

#include "core/keys/key_code.h"

namespace tarvolin {

struct SheetKey {
  KeyCode code;
  std::uint8_t x, y, w, h;  // quarter key widths; y in quarter rows
};

std::span<const SheetKey> SheetKeys();
inline constexpr int kSheetColumns = 97;  // board width in quarter keys, G column included
inline constexpr int kSheetRows = 4 * 6;
inline constexpr int kSheetGColumnWidth = 6;   // the G keys' column, left of the board

}  // namespace tarvolin
