#pragma once
// One profile's lighting as the keyboard keeps it: its 42-byte record in the
// parameter area and its per-key map in its bank. Taken before and after an edit,
// two of them say exactly which bytes the edit changed; writing the earlier one
// back over the later one sets those bytes back and leaves every other byte as
// the keyboard has it.
#include <array>
#include <cstdint>

#include "core/device/device_link.h"
#include "core/lighting/light_state.h"

namespace tarvolin {

using LightRecordBytes = std::array<std::uint8_t, kLightRecordSize>;

struct LightBytes {
  LightRecordBytes record{};
  BankBytes keyMap{};
  friend bool operator==(const LightBytes&, const LightBytes&) = default;
};

// The mirror's bytes of `profile` (0..2); zeros for another profile.
LightBytes LightBytesOf(const LightState& s, int profile);

// Writes the bytes in which `to` differs from `from` into the keyboard's record
// and bank of `profile` (a framed write each, only when something differs; runs
// of at most kBankChunk bytes), then stores `to` in the mirror and decodes the
// record when `profile` is the selected one. LIGHT_REFUSED for a profile outside
// 0..2, with nothing sent; else DEV_OK or the first failure, the mirror then
// unchanged.
int LightWriteBytes(LightState& s, DeviceLink& link, int profile, const LightBytes& from, const LightBytes& to);

}  // namespace tarvolin
