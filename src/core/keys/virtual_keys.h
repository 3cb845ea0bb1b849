#pragma once
// Windows virtual keys to key codes, and the key code of a Windows key message.
// Profile files and the key table carry virtual keys, so the mapping is part of
// the data even though events on Linux come through the evdev map.
#include <array>
#include <cstdint>

#include "core/keys/key_code.h"

namespace tarvolin {

// Indexed by virtual key 0..255: the key code producing it, 0 when none.
const std::array<KeyCode, 256>& VirtualKeyTable();
KeyCode KeyCodeOfVirtualKey(std::uint8_t virtualKey);

// Key code of a key message: keyData bits 16..23 are the scan code, bit 24 the
// extended flag. Break is reported as Pause, Sys Req (Print Screen with Alt held)
// as Print Screen, and an extended right Shift as right Shift.
KeyCode KeyCodeOfKeyEvent(std::uint8_t virtualKey, std::uint32_t keyData);

}  // namespace tarvolin
