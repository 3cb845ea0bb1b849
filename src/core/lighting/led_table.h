#pragma once
// Which LED of the keyboard each key button of the keyboard view lights. Per-key
// maps address keys by LED index; some indices are shared by two keys, which are
// then lit and unlit together.
#include <cstdint>
#include <optional>
#include <span>

#include "core/keys/key_code.h"

namespace tarvolin {

inline constexpr int kLedPositions = 168;    // bits of one per-key map slot
inline constexpr int kFnControl = 1174;
inline constexpr int kFnLed = 61;
inline constexpr int kGKeyLed = 0;

struct KeyButtonLed {
  std::uint16_t control;  // control id of the key button in the main window
  std::uint8_t led;
};

// The 105 key buttons (Fn and the G keys are not among them), in table order.
std::span<const KeyButtonLed> KeyButtonLeds();

// LED index of a control: the key buttons by the table, Fn 61, the G keys 0;
// nullopt for any other control.
std::optional<int> LedIndexOfControl(int controlId);
// The key button that stands for a key code; nullopt when no button does.
std::optional<int> ControlOfKeyCode(KeyCode keyCode);

}  // namespace tarvolin
