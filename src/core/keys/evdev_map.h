#pragma once
// Linux key events to key codes. Qt's native scan code on xcb and Wayland is the
// evdev code (linux/input-event-codes.h) plus 8; the table maps evdev codes to the
// set-1 code (+0x100 for E0 keys) that a Windows key message gives for the same
// key, so captured keys and recorded macros carry the same key codes everywhere.
#include <cstdint>
#include <span>

#include "core/keys/key_code.h"

namespace tarvolin {

struct EvdevKey {
  std::uint16_t evdevCode;
  KeyCode code;
};

inline constexpr std::uint32_t kXkbKeycodeOffset = 8;

std::span<const EvdevKey> EvdevKeyTable();
// 0 for keys the key table cannot name.
KeyCode KeyCodeOfEvdevCode(std::uint32_t evdevCode);
// From QKeyEvent::nativeScanCode() (an X11/xkb keycode): evdev code + 8.
KeyCode KeyCodeOfNativeScanCode(std::uint32_t nativeScanCode);

}  // namespace tarvolin
