#pragma once
// The mouse functions of the key editor's single-key tab, in the order of its
// mouse list: the key each one assigns and the language key of its name.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/keys/key_code.h"

namespace tarvolin {

struct MouseFunction {
  KeyCode key;
  const char* textKey;
};

inline constexpr std::array<MouseFunction, 5> kMouseFunctions = {{
    {0x171, "IDS_KEYBOARD_MOU_LEFT"},
    {0x172, "IDS_KEYBOARD_MOU_RIGHT"},
    {0x173, "IDS_KEYBOARD_MOU_MIDDLE"},
    {0x161, "IDS_KEYBOARD_ROLL_UP"},
    {0x162, "IDS_KEYBOARD_ROLL_DOWN"},
}};

// Row of the mouse list that assigns `value`, or -1 when none does.
inline int MouseFunctionIndex(std::uint32_t value) {
  for (std::size_t i = 0; i < kMouseFunctions.size(); ++i)
    if (kMouseFunctions[i].key == value) return static_cast<int>(i);
  return -1;
}

}  // namespace tarvolin
