// The per-key maps of the user-defined effect: painting and erasing single keys,
// all keys on or off, and the default reset that also restores the default maps.
// No bank is read or written unless the keyboard offers effect 254.
#include <algorithm>
#include <array>

#include "core/lighting/effect_table.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_frame.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

namespace {

// Indexes without a check; the callers test the selected profile first.
BankBytes& SelectedMap(LightState& s) { return s.keyMaps[static_cast<std::size_t>(s.SelectedProfile)]; }

// The slot is checked along with the profile because it becomes a byte offset into the map, where
// a bad slot would reach outside its area.
bool PerKeyUsable(const LightState& s) {
  return SelectedProfileValid(s) && EffectOffered(s, kEffectUserKeys) && s.userSlot >= 0 && s.userSlot < kUserSlots;
}

// A view into the map, not a copy; `offset` + kBankChunk must not pass the map's end.
Bytes Chunk(const BankBytes& map, std::size_t offset) { return Bytes(map).subspan(offset, kBankChunk); }

}  // namespace

int LightToggleKey(LightState& s, DeviceLink& link, int controlId) {
  const auto led = LedIndexOfControl(controlId);
  // The offer alone is not enough: effect 254 must also be the selected one, unlike in
  // LightSetAllKeys.
  if (!PerKeyUsable(s) || s.effect != kEffectUserKeys || !led) return LIGHT_REFUSED;
  const std::size_t offset = SlotByteOffset(s.userSlot, *led);
  auto& map = SelectedMap(s);
  // One byte holds several LEDs, so the mask changes one bit and keeps its neighbours. With byte
  // 0x05 and mask 0x04, erasing sends 0x01 and painting sends 0x05 again.
  const std::uint8_t mask = LedMask(*led);
  // An erase of an unlit key still sends its (unchanged) byte.
  const std::array<std::uint8_t, 1> b{static_cast<std::uint8_t>(
      s.tool == kToolErase ? (map[offset] & ~mask) : (map[offset] | mask))};
  const int rc = FramedBankWrite(link, s.SelectedProfile, {{static_cast<std::uint16_t>(offset), b}});
  // Stored whatever the result, so the mirror shows the edit even after a failed write.
  map[offset] = b[0];
  return rc;
}

int LightSetAllKeys(LightState& s, DeviceLink& link, bool on) {
  if (!PerKeyUsable(s)) return LIGHT_REFUSED;
  const std::size_t offset = SlotByteOffset(s.userSlot, 0);
  auto& map = SelectedMap(s);
  // The span lies inside the mirror's map, so the fill updates the mirror and the same bytes are
  // then sent.
  const auto slot = MutableBytes(map).subspan(offset, kUserSlotSize);
  std::fill(slot.begin(), slot.end(), on ? 0xFF : 0x00);
  return FramedBankWrite(link, s.SelectedProfile, {{static_cast<std::uint16_t>(offset), slot}});
}

bool LightIsLit(const LightState& s, int controlId) {
  const auto led = LedIndexOfControl(controlId);
  // The test of `led` comes first, so an unknown control never reaches the dereference.
  return led && LedLit(s, *led);
}

int LightResetDefault(LightState& s, DeviceLink& link) {
  if (!SelectedProfileValid(s)) return LIGHT_REFUSED;
  // This cannot be refused: the profile was just checked and effect 1 has a row in the table.
  int rc = LightSetEffect(s, link, kEffectDefault);
  if (EffectOffered(s, kEffectUserKeys)) {
    // The default record also holds slot 0, so the field and the record agree afterwards.
    s.userSlot = 0;
    auto& map = SelectedMap(s);
    const auto& area = DefaultUserKeyMap();
    std::copy(area.begin(), area.end(), map.begin());
    // The map goes out as four chunks in one frame, read from the mirror that was just filled.
    rc = FirstFailure(rc, FramedBankWrite(link, s.SelectedProfile,
                                          {{0, Chunk(map, 0)},
                                           {kBankChunk, Chunk(map, kBankChunk)},
                                           {2 * kBankChunk, Chunk(map, 2 * kBankChunk)},
                                           {3 * kBankChunk, Chunk(map, 3 * kBankChunk)}}));
  }
  const auto& record = DefaultLightRecord();
  rc = FirstFailure(rc, FramedParamsWrite(link, {{RecordOffset(s.SelectedProfile), record}}));
  auto& mirror = s.records[static_cast<std::size_t>(s.SelectedProfile)];
  // The default has 35 bytes, so bytes 35 to 41 of the mirror's record keep their values.
  std::copy(record.begin(), record.end(), mirror.begin());
  // Brings the decoded fields in line with the new record; until here only the effect and perhaps
  // the slot had been set.
  DecodeSelectedRecord(s, DecodeScope::Full);
  return rc;
}

}  // namespace tarvolin
