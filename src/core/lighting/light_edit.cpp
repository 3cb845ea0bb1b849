// The edits of single record fields: each is stored in the mirror (the decoded
// field and the record bytes) and written at once into the selected profile's
// record.
#include <array>

#include "core/lighting/effect_table.h"
#include "core/lighting/light_frame.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

namespace {

// Colours use the low three bytes, so a value with anything in the top byte is refused.
constexpr LightColour kMaxColour = 0xFFFFFF;

// The index is not checked here, so callers must have passed SelectedProfileValid first.
auto& SelectedRecord(LightState& s) { return s.records[static_cast<std::size_t>(s.SelectedProfile)]; }

// Turns a field's place in the record into a parameter-area offset: brightness (1) of profile 2 is
// 84 + 1 = 85.
std::uint16_t FieldOffset(const LightState& s, std::size_t field) {
  return static_cast<std::uint16_t>(RecordOffset(s.SelectedProfile) + field);
}

// Stores one byte in the mirror's record and writes it to the keyboard.
int WriteByte(LightState& s, DeviceLink& link, std::size_t field, int value) {
  const std::array<std::uint8_t, 1> b{static_cast<std::uint8_t>(value)};
  // The mirror is updated before the write and keeps the value even if the write fails.
  SelectedRecord(s)[field] = b[0];
  return FramedParamsWrite(link, {{FieldOffset(s, field), b}});
}

// The mirror's record gets the same red, green, blue order as the keyboard: 0xFF0000 is stored and
// sent as 00 00 FF, which is blue.
int WriteColour(LightState& s, DeviceLink& link, std::size_t field, LightColour colour) {
  const ColourBytes b = ColourToBytes(colour);
  std::copy(b.begin(), b.end(), SelectedRecord(s).begin() + static_cast<std::ptrdiff_t>(field));
  return FramedParamsWrite(link, {{FieldOffset(s, field), b}});
}

// A colour whose multicolour byte is cleared first, in the same frame.
int WriteSingleColour(LightState& s, DeviceLink& link, std::size_t flagField, std::size_t colourField,
                      LightColour colour) {
  // Both arrays are locals that the writes only view; they have to live until the frame has been
  // sent.
  const std::array<std::uint8_t, 1> off{0};
  const ColourBytes b = ColourToBytes(colour);
  auto& record = SelectedRecord(s);
  record[flagField] = 0;
  std::copy(b.begin(), b.end(), record.begin() + static_cast<std::ptrdiff_t>(colourField));
  // The flag lies before colour A (byte 4, then 5 to 7) but after colour D (28, after 25 to 27),
  // so flag and colour go out as two writes, each at its own offset.
  return FramedParamsWrite(link, {{FieldOffset(s, flagField), off}, {FieldOffset(s, colourField), b}});
}

// Both bounds are included.
bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

}  // namespace

int LightSetEffect(LightState& s, DeviceLink& link, int effect) {
  // Only the table is consulted, not the keyboard's own list, so an effect the keyboard does not
  // offer is still written.
  if (!SelectedProfileValid(s) || FindEffect(effect) == nullptr) return LIGHT_REFUSED;
  s.effect = effect;
  return WriteByte(s, link, kRecEffect, effect);
}

int LightSetBrightness(LightState& s, DeviceLink& link, int brightness) {
  if (!SelectedProfileValid(s) || !InRange(brightness, 0, kMaxLevel)) return LIGHT_REFUSED;
  // The comparison uses the decoded field, so that field has to agree with the record byte for the
  // shortcut to hold.
  if (brightness == s.brightness) return DEV_OK;
  s.brightness = brightness;
  return WriteByte(s, link, kRecBrightness, brightness);
}

int LightSetSpeed(LightState& s, DeviceLink& link, int sliderPosition) {
  if (!SelectedProfileValid(s) || !InRange(sliderPosition, 0, kMaxLevel)) return LIGHT_REFUSED;
  // The record counts the other way from the slider: position 4 is stored as 0, the fastest, and
  // position 3 as 1.
  const int speed = kMaxLevel - sliderPosition;  // the slider runs from slow to fast
  if (speed == s.speed) return DEV_OK;
  s.speed = speed;
  return WriteByte(s, link, kRecSpeed, speed);
}

int LightSetUserSlot(LightState& s, DeviceLink& link, int slot) {
  if (!SelectedProfileValid(s) || !InRange(slot, 0, kUserSlots - 1)) return LIGHT_REFUSED;
  s.userSlot = slot;
  // With the panel closed only the decoded slot changes and the record byte stays as it was.
  // Per-key edits go by the decoded slot, so they already act on the new one.
  if (!s.panelOpen) return DEV_OK;
  return WriteByte(s, link, kRecUserSlot, slot);
}

int LightSetVariant(LightState& s, DeviceLink& link, int variant) {
  if (!SelectedProfileValid(s) || (variant != kVariantFirst && variant != kVariantSecond)) return LIGHT_REFUSED;
  s.variant = variant;
  // The same byte carries direction and multicolour, and any nonzero value counts as set: 255 sets
  // the flag, 0 clears it.
  s.variantSet = variant != 0;
  return WriteByte(s, link, kRecVariant, variant);
}

int LightToggleMulticolour(LightState& s, DeviceLink& link) {
  if (!SelectedProfileValid(s)) return LIGHT_REFUSED;
  s.variantSet = !s.variantSet;
  s.effectOption = !s.effectOption;
  // Switching on stores 1, not 255. Starting from kVariantFirst (255) the flag is set, so the
  // toggle clears it and writes 0.
  s.variant = s.variantSet ? 1 : 0;
  return WriteByte(s, link, kRecVariant, s.variant);
}

int LightSetColourA(LightState& s, DeviceLink& link, LightColour colour) {
  if (!SelectedProfileValid(s) || colour > kMaxColour) return LIGHT_REFUSED;
  // Choosing a single colour ends multicolour. Since the byte is shared with the direction, it
  // then reads as kVariantSecond.
  s.variantSet = false;
  s.variant = 0;
  s.colourA = colour;
  return WriteSingleColour(s, link, kRecVariant, kRecColourA, colour);
}

int LightSetColourB(LightState& s, DeviceLink& link, LightColour colour) {
  if (!SelectedProfileValid(s) || colour > kMaxColour) return LIGHT_REFUSED;
  s.colourB = colour;
  // Colour B has no multicolour byte, so only its three bytes are sent.
  return WriteColour(s, link, kRecColourB, colour);
}

int LightSetColourC(LightState& s, DeviceLink& link, LightColour colour) {
  if (!SelectedProfileValid(s) || colour > kMaxColour) return LIGHT_REFUSED;
  s.colourC = colour;
  // Like colour B, this one is written without touching a flag.
  return WriteColour(s, link, kRecColourC, colour);
}

int LightSetColourD(LightState& s, DeviceLink& link, LightColour colour) {
  if (!SelectedProfileValid(s) || colour > kMaxColour) return LIGHT_REFUSED;
  // Colour D has a flag of its own at byte 28, so clearing it leaves the direction byte alone.
  s.colourDMulticolour = false;
  s.colourD = colour;
  return WriteSingleColour(s, link, kRecColourDMulti, kRecColourD, colour);
}

int LightSetColourE(LightState& s, DeviceLink& link, LightColour colour) {
  if (!SelectedProfileValid(s) || colour > kMaxColour) return LIGHT_REFUSED;
  // The decoded flag is cleared here to match the zero that WriteSingleColour puts into byte 33.
  s.colourEMulticolour = false;
  s.colourE = colour;
  return WriteSingleColour(s, link, kRecColourEMulti, kRecColourE, colour);
}

int LightToggleColourD(LightState& s, DeviceLink& link) {
  if (!SelectedProfileValid(s)) return LIGHT_REFUSED;
  // Only the flag changes. The colour bytes stay in the record, so toggling back brings the same
  // colour into use again.
  s.colourDMulticolour = !s.colourDMulticolour;
  return WriteByte(s, link, kRecColourDMulti, s.colourDMulticolour ? 1 : 0);
}

int LightToggleColourE(LightState& s, DeviceLink& link) {
  if (!SelectedProfileValid(s)) return LIGHT_REFUSED;
  s.colourEMulticolour = !s.colourEMulticolour;
  return WriteByte(s, link, kRecColourEMulti, s.colourEMulticolour ? 1 : 0);
}

int LightSetReportRate(LightState& s, DeviceLink& link, int rate) {
  // A rate above 3 is refused here rather than lowered to 3.
  if (!SelectedProfileValid(s) || !InRange(rate, 0, kMaxReportRate)) return LIGHT_REFUSED;
  s.reportRate = rate;
  return WriteByte(s, link, kRecReportRate, rate);
}

int LightSetTool(LightState& s, DeviceLink& link, int tool) {
  // The range check works because paint (0) and erase (1) are neighbours. LightToggleKey follows
  // the tool stored here.
  if (!SelectedProfileValid(s) || !InRange(tool, kToolPaint, kToolErase)) return LIGHT_REFUSED;
  s.tool = tool;
  return WriteByte(s, link, kRecTool, tool);
}

int LightSetPresetColour(LightState& s, DeviceLink& link, int preset) {
  if (!SelectedProfileValid(s) || !InRange(preset, 0, kPresetColours - 1)) return LIGHT_REFUSED;
  // Only the index 0 to 3 is stored; no colour field changes with it.
  s.presetColour = preset;
  return WriteByte(s, link, kRecPresetColour, preset);
}

int LightSetTrigger(LightState& s, DeviceLink& link, int trigger) {
  if (!SelectedProfileValid(s) || !InRange(trigger, 0, 1)) return LIGHT_REFUSED;
  // An unchanged trigger counts as success without any traffic.
  if (trigger == s.trigger) return DEV_OK;
  s.trigger = trigger;
  return WriteByte(s, link, kRecTrigger, trigger);
}

}  // namespace tarvolin
