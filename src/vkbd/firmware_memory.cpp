/*
 * Builds the memory image of a factory-fresh keyboard and checks the rules an image has to keep.
 * MakeFactoryMemory validates its options before it fills anything, so a refused option gives a
 * message and no image. The default effect list and key page are built once, on first use, and
 * handed out as references to shared constants. CheckMemory compares information bytes with the
 * rest of an image, whoever made or edited it.
 */
#include "vkbd/firmware_memory.h"

#include <algorithm>

#include "core/common/le_bytes.h"
#include "core/keys/macro_area.h"
#include "core/lighting/light_record.h"

namespace tarvolin::vkbd {

namespace {

constexpr std::uint8_t kGKeyKind = 0x06;
constexpr std::uint8_t kGKeySub = 0xA2;

// G key q lands at position 107 + q: q = 1 fills position 108 and q = 9 position 116. Three bytes
// are written per entry, the last being q itself; everything else stays as the built-in copy has
// it.
KeyMapPageBytes BuildDefaultKeyPage() {
  KeyMapPageBytes page = BuiltInFactoryKeyMap();
  for (int q = 1; q <= kGKeyCount; ++q) {
    const std::size_t at = (kGKeyFirstPosition + static_cast<std::size_t>(q - 1)) * kKeyMapEntrySize;
    page[at] = kGKeyKind;
    page[at + 1] = kGKeySub;
    page[at + 2] = static_cast<std::uint8_t>(q);
  }
  return page;
}

// A null error is allowed. The caller then gets the verdict alone, as FirmwareModel::Edit does.
void Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
}

}  // namespace

bool operator==(const FirmwareMemory& a, const FirmwareMemory& b) {
  return a.info == b.info && a.params == b.params && a.banks == b.banks && a.pages == b.pages &&
         a.defaultPage == b.defaultPage && a.macroArea == b.macroArea && a.bootLoader == b.bootLoader;
}

const std::vector<std::uint8_t>& DefaultEffectList() {
  static const std::vector<std::uint8_t> list = [] {
    std::vector<std::uint8_t> l;
    // 23 + 5 + 1 = 29 entries, with 24 left out, so the default list fits the 32 effect slots.
    for (std::uint8_t e = 1; e <= 23; ++e) l.push_back(e);
    for (std::uint8_t e = 25; e <= 29; ++e) l.push_back(e);
    l.push_back(254);
    return l;
  }();
  return list;
}

const KeyMapPageBytes& DefaultKeyPage() {
  static const KeyMapPageBytes page = BuildDefaultKeyPage();
  return page;
}

std::optional<FirmwareMemory> MakeFactoryMemory(const FactoryOptions& options, std::string* error) {
  // Checked before the cast to one byte below, where 256 would become 0.
  if (options.macroUnits < 0 || options.macroUnits > 255) {
    Fail(error, "macro units must be 0..255");
    return std::nullopt;
  }
  if (options.activeProfile < 0 || options.activeProfile >= kHardwareProfiles) {
    Fail(error, "active profile must be 0, 1 or 2");
    return std::nullopt;
  }
  const std::vector<std::uint8_t>& effects =
      options.effects.empty() ? DefaultEffectList() : options.effects;
  // Keeps the copy into the information block from running past its effect slots.
  if (effects.size() > kInfoEffectsCount) {
    Fail(error, "at most 32 effects fit in the information block");
    return std::nullopt;
  }
  if (std::find(effects.begin(), effects.end(), std::uint8_t{0}) != effects.end()) {
    Fail(error, "effect 0 marks an empty slot and cannot be offered");
    return std::nullopt;
  }

  // Starts as zeros, so effect slots behind the copied list read 0, the empty mark refused above.
  FirmwareMemory m;
  std::copy(std::begin(kInfoIdentity), std::end(kInfoIdentity), m.info.begin());
  m.info[kInfoActiveProfileOffset] = static_cast<std::uint8_t>(options.activeProfile);
  m.info[kInfoMacroUnitsOffset] = static_cast<std::uint8_t>(options.macroUnits);
  std::copy(effects.begin(), effects.end(), m.info.begin() + kInfoEffectsOffset);

  // Each profile starts as the default reset leaves it: default record, default
  // per-key maps.
  for (int p = 0; p < kHardwareProfiles; ++p) {
    const DefaultRecordBytes& record = DefaultLightRecord();
    std::copy(record.begin(), record.end(), m.params.begin() + RecordOffset(p));
    const UserKeyMapArea& keys = DefaultUserKeyMap();
    std::copy(keys.begin(), keys.end(), m.banks[static_cast<std::size_t>(p)].begin());
  }
  for (auto& page : m.pages) page = DefaultKeyPage();
  m.defaultPage = DefaultKeyPage();

  // The macro area holds an empty macro list: the 16-byte header alone.
  m.macroArea.assign(static_cast<std::size_t>(options.macroUnits * kMacroUnitBytes), 0);
  // With 0 units the area is empty and has no room for a header. The default of 63 units gives 63
  // x 128 = 8064 bytes.
  if (m.macroArea.size() >= kMacroAreaHeaderSize) {
    PutU16LE(m.macroArea, 0, kMacroAreaMagic);
    PutU16LE(m.macroArea, kMacroAreaSizeOffset, static_cast<std::uint16_t>(kMacroAreaHeaderSize));
  }
  return m;
}

bool CheckMemory(const FirmwareMemory& memory, std::string* error) {
  if (memory.info[kInfoActiveProfileOffset] >= kHardwareProfiles) {
    Fail(error, "active profile (information byte 10) is not 0, 1 or 2");
    return false;
  }
  // FirmwareModel bounds macro reads and writes by the vector's size, while a host learns the
  // capacity from byte 11. This equality keeps the two in step.
  if (memory.macroArea.size() !=
      static_cast<std::size_t>(memory.info[kInfoMacroUnitsOffset] * kMacroUnitBytes)) {
    Fail(error, "macro area size does not match the capacity in information byte 11");
    return false;
  }
  return true;
}

}  // namespace tarvolin::vkbd
