/*
 * Turns the raw lighting bytes held in LightState into the fields the program works with, and
 * answers questions about offered effects and single LEDs. The info block's effect bytes are the
 * source and effectList is derived from them, so code that changes those bytes has to call
 * RebuildEffectList afterwards. Record decoding and the LED lookup both pick their array by the
 * selected profile.
 */
#include "core/lighting/light_state.h"

#include <algorithm>

#include "core/common/le_bytes.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/led_table.h"

namespace tarvolin {

namespace {

// Clamped, so an out-of-range SelectedProfile picks the nearest profile instead of indexing past
// the arrays: -1 gives 0.
std::size_t ProfileIndex(const LightState& s) {
  return static_cast<std::size_t>(std::clamp(s.SelectedProfile, 0, kHardwareProfiles - 1));
}

}  // namespace

bool EffectOffered(const LightState& s, int effect) {
  // Checked before the cast to a byte below, which would fold 257 onto effect 1.
  if (effect <= 0 || effect > 0xFF) return false;
  const auto list = InfoOfferedEffects(s.info);
  return std::find(list.begin(), list.end(), static_cast<std::uint8_t>(effect)) != list.end();
}

void RebuildEffectList(LightState& s) {
  s.effectList.clear();
  for (const std::uint8_t id : InfoOfferedEffects(s.info))
    s.effectList.push_back({static_cast<int>(s.effectList.size()), id});
}

void ForgetOfferedEffects(LightState& s) {
  s.effectList.clear();
  const auto effects = MutableBytes(s.info.bytes).subspan(kInfoEffectsOffset, kInfoEffectsCount);
  std::fill(effects.begin(), effects.end(), 0);
}

void DecodeSelectedRecord(LightState& s, DecodeScope scope) {
  const auto& r = s.records[ProfileIndex(s)];
  s.effect = r[kRecEffect];
  s.brightness = r[kRecBrightness];
  s.speed = r[kRecSpeed];
  s.userSlot = r[kRecUserSlot] < kUserSlots ? r[kRecUserSlot] : 0;
  s.variant = r[kRecVariant];
  s.variantSet = r[kRecVariant] != 0;
  s.colourA = ColourAt(r, kRecColourA);
  s.colourB = ColourAt(r, kRecColourB);
  s.colourC = ColourAt(r, kRecColourC);
  s.colourD = ColourAt(r, kRecColourD);
  s.colourE = ColourAt(r, kRecColourE);
  if (scope == DecodeScope::Full) {
    s.reportRate = std::min<int>(r[kRecReportRate], kMaxReportRate);
    s.tool = r[kRecTool] > kToolErase ? kToolPaint : r[kRecTool];
  }
  s.presetColour = r[kRecPresetColour] < kPresetColours ? r[kRecPresetColour] : 0;
  // With another effect selected the earlier option also stays, whatever the byte holds.
  if (s.effect == kEffectWithOption && r[kRecEffectOption] <= 1) s.effectOption = r[kRecEffectOption] != 0;
  if (r[kRecTrigger] <= 1) s.trigger = r[kRecTrigger];
  s.colourDMulticolour = r[kRecColourDMulti] != 0;
  s.colourEMulticolour = r[kRecColourEMulti] != 0;
}

bool LedLit(const LightState& s, int led) {
  if (led < 0 || led >= kLedPositions || s.userSlot < 0 || s.userSlot >= kUserSlots) return false;
  const auto& map = s.keyMaps[ProfileIndex(s)];
  // For slot 2 and LED 13 this tests byte 21 * 2 + 1 = 43 with mask 0x20 (bit 5).
  return (map[SlotByteOffset(s.userSlot, led)] & LedMask(led)) != 0;
}

}  // namespace tarvolin
