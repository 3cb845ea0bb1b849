#pragma once
// The application's mirror of the keyboard's lighting: the information block with
// its effect list, the three lighting records and per-key maps as last read, and
// the decoded fields of the selected profile's record. Used by one thread only.
#include <array>
#include <cstdint>
#include <vector>

#include "core/device/device_info.h"
#include "core/lighting/light_record.h"
#include "core/lighting/user_key_map.h"

namespace tarvolin {

struct EffectListEntry {
  int position = 0;  // place in the effect list
  int effect = 0;    // effect id
  bool operator==(const EffectListEntry&) const = default;
};

struct LightState {
  int SelectedProfile = 0;  // also the bank that bank writes address
  DeviceInfo info;  // bytes 16..47: the offered effects
  std::vector<EffectListEntry> effectList;
  std::array<std::array<std::uint8_t, kLightRecordSize>, kHardwareProfiles> records{};
  std::array<BankBytes, kHardwareProfiles> keyMaps{};

  // Decoded fields of the selected profile's record.
  int effect = 0;
  int brightness = 0;
  int speed = 0;
  int userSlot = 0;
  int variant = 0;
  int reportRate = 0;
  int tool = kToolPaint;
  int presetColour = 0;
  LightColour colourA = 0;
  LightColour colourB = 0;
  LightColour colourC = 0;
  LightColour colourD = 0;
  LightColour colourE = 0;
  bool variantSet = false;        // record byte 4 is not 0
  bool effectOption = false;      // record byte 18, for effect 2
  int trigger = 0;                // 0 single key, 1 grid
  bool colourDMulticolour = false;
  bool colourEMulticolour = false;

  bool panelOpen = false;         // "DengCheck" of the settings file
};

constexpr bool SelectedProfileValid(const LightState& s) {
  return s.SelectedProfile >= 0 && s.SelectedProfile < kHardwareProfiles;
}

// Whether the keyboard's effect list (info bytes 16..47) holds `effect`.
bool EffectOffered(const LightState& s, int effect);

// Rebuilds the effect list from the info block: each non-zero byte in order.
void RebuildEffectList(LightState& s);
// No effect offered (the info block's effect bytes zero, the list empty): what
// the mirror knows of a keyboard that could not be read.
void ForgetOfferedEffects(LightState& s);

// What a decode takes from the selected profile's record. A refresh after a
// change made on the keyboard leaves report rate and tool as they are.
enum class DecodeScope { Full, Refresh };
// Fields whose byte is out of range are capped (report rate to 3) or taken as 0
// (tool, preset colour, user slot); the effect-2 option and the trigger keep their value
// when their byte is not 0 or 1.
void DecodeSelectedRecord(LightState& s, DecodeScope scope);

// Bit of `led` in the selected slot of the selected profile's map.
bool LedLit(const LightState& s, int led);

}  // namespace tarvolin
