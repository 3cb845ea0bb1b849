#pragma once
// The keyboard's own lighting keys: what a user pressing them on the keyboard
// changes in its memory. Each press edits the lighting record of the active
// hardware profile; when something changed the keyboard then announces it with
// consumer usage 0x0401, which makes the application re-read its lighting.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vkbd/firmware_memory.h"
#include "vkbd/virtual_keyboard.h"

namespace tarvolin::vkbd {

enum class LightKey : std::uint8_t {
  EffectNext,      // next effect of the offered list (wraps)
  EffectPrev,      // previous effect of the offered list (wraps)
  BrightnessUp,    // up to 4
  BrightnessDown,  // down to 0
  SpeedUp,         // faster: the speed byte goes down to 0
  SpeedDown,       // slower: the speed byte goes up to 4
  Direction,       // the other direction, for effects that have one
  ColourNext,      // next preset colour: red, yellow, green, blue
  SlotNext,        // next user mode of the per-key effect (wraps after 10)
  RateNext,        // next report-rate step (wraps after 3)
};

struct LightKeyName {
  LightKey key;
  std::string_view name;  // as the ctl verb takes it
};
std::span<const LightKeyName> LightKeyNames();
std::optional<LightKey> ParseLightKey(std::string_view name);

// Applies one press to the active profile's record in `memory`; true when that
// changed it.
bool ApplyLightKey(FirmwareMemory& memory, LightKey key);

enum class PressResult { Unplugged, Unchanged, Changed };
// A press on the keyboard itself: edits its memory and, when the lighting
// changed, announces it with consumer usage 0x0401. An unplugged keyboard does
// nothing.
PressResult PressLightKey(VirtualKeyboard& keyboard, LightKey key);

// Adds `light KEY` to the ctl verbs (KEY one of LightKeyNames).
void RegisterLightCtlVerb();

}  // namespace tarvolin::vkbd
