/*
 * Decodes the information block and keeps the link's cached active profile in step with the
 * keyboard. Reading the profile prefers the cache, while changing it rewrites the whole block and
 * then sets or drops the cache.
 */
#include "core/device/device_info.h"

#include "core/device/device_link.h"

namespace tarvolin {

int InfoActiveProfile(const DeviceInfo& info) {
  return GetU8(info.bytes, kInfoActiveProfileOffset).value_or(0);
}

int InfoMacroCapacityBytes(const DeviceInfo& info) {
  // A stored 16 means 128 x 16 = 2048 bytes.
  return kMacroUnitBytes * GetU8(info.bytes, kInfoMacroUnitsOffset).value_or(0);
}

std::vector<std::uint8_t> InfoOfferedEffects(const DeviceInfo& info) {
  std::vector<std::uint8_t> effects;
  for (std::size_t i = 0; i < kInfoEffectsCount; ++i) {
    const std::uint8_t mode = GetU8(info.bytes, kInfoEffectsOffset + i).value_or(0);
    if (mode != 0) effects.push_back(mode);
  }
  return effects;
}

DeviceInfo WithActiveProfile(const DeviceInfo& info, std::uint8_t profile) {
  DeviceInfo out = info;
  PutU8(out.bytes, kInfoActiveProfileOffset, profile);
  return out;
}

int GetActiveProfile(DeviceLink& link) {
  const int cached = link.ActiveProfileCache();
  // -1 stands for unknown. A failed read below leaves it so, and the next call asks the keyboard
  // again.
  if (cached != -1) return cached;
  DeviceInfo info;
  if (DevReadInfo(link, info.bytes) != DEV_OK) return -1;
  const int profile = InfoActiveProfile(info);
  link.SetActiveProfileCache(profile);
  return profile;
}

int SetActiveProfile(DeviceLink& link, int profile) {
  DeviceTransaction transaction(link);  // read, change byte 10, write back
  if (profile < 0 || profile >= kHardwareProfiles) return DEV_BAD_ARGUMENT;
  DeviceInfo info;
  const int read = DevReadInfo(link, info.bytes);
  if (read != DEV_OK) {
    link.SetActiveProfileCache(-1);
    return read;
  }
  const DeviceInfo updated = WithActiveProfile(info, static_cast<std::uint8_t>(profile));
  const int written = DevWriteInfo(link, updated.bytes);
  // After a failed write the keyboard may hold either profile, so the cache is dropped and the
  // next GetActiveProfile reads it afresh.
  link.SetActiveProfileCache(written == DEV_OK ? profile : -1);
  return written;
}

}  // namespace tarvolin
