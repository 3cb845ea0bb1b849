#pragma once
// Everything the keyboard holds, read at once and written back: the key maps and
// macros of the three hardware profiles (as a configuration file's form), the
// three lighting records (the report rate is byte 15 of each), the per-key paint
// maps of the user modes (bank bytes 0..215 of each profile: ten slots of 21
// bytes and six more), and the active hardware profile.
#include <array>
#include <cstdint>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/lighting/light_record.h"
#include "core/lighting/user_key_map.h"

namespace tarvolin {

struct WholeKeyboard {
  std::vector<std::uint8_t> document;  // key tables 0..2 and macros, file form
  std::array<std::array<std::uint8_t, kLightRecordSize>, kHardwareProfiles> records{};
  std::array<UserKeyMapArea, kHardwareProfiles> paintMaps{};
  int activeProfile = 0;
  friend bool operator==(const WholeKeyboard&, const WholeKeyboard&) = default;
};

// Which parts a restore writes.
enum class RestoreParts { kAll, kKeys, kMacros, kLighting };

// Reads the whole keyboard in one transaction. DEV_OK, or the first failing
// result (DEV_REFUSED when the key maps or macros do not decode); `out` is
// replaced only on success.
int ReadWholeKeyboard(DeviceLink& link, WholeKeyboard& out);

// Writes `image` (or the named part of it) into the keyboard: key maps and macros
// through the working document and the profile file as an import does, the
// lighting as framed writes, then the active profile. With kKeys or kMacros the
// other half comes from the keyboard's present contents. DEV_OK when every write
// answered, else the first failing result.
int WriteWholeKeyboard(DeviceLink& link, CoreEvents& events, const WholeKeyboard& image, RestoreParts parts);

// The factory state of `present`: no assignments, no macros, the default
// lighting record and per-key maps in every profile; the active profile stays.
WholeKeyboard FactoryKeyboard(const WholeKeyboard& present);

// The part of a read-back that a restore of `parts` should have made equal to
// `image`; true when it did.
bool RestoredAsWritten(const WholeKeyboard& image, const WholeKeyboard& readBack, RestoreParts parts);

}  // namespace tarvolin
