#include "vkbd/firmware_memory.h"

#include <algorithm>

#include "core/common/le_bytes.h"

namespace tarvolin::vkbd {

namespace {

// A lighting record straight from the factory: effect 1, brightness 4, speed 1,
// colour E blue; every other byte 0.
constexpr std::size_t kRecordEffect = 0;
constexpr std::size_t kRecordBrightness = 1;
constexpr std::size_t kRecordSpeed = 2;
constexpr std::size_t kRecordColourEBlue = 32;

// An empty macro list: magic 0x55AA, total size 16, count 0, names flag 0.
constexpr std::uint16_t kMacroMagic = 0x55AA;
constexpr std::uint16_t kMacroHeaderSize = 16;

constexpr std::uint8_t kGKeyKind = 0x06;
constexpr std::uint8_t kGKeySub = 0xA2;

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

void Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
}

}  // namespace

bool operator==(const FirmwareMemory& a, const FirmwareMemory& b) {
  return a.info == b.info && a.params == b.params && a.banks == b.banks && a.pages == b.pages &&
         a.defaultPage == b.defaultPage && a.macroArea == b.macroArea;
}

const std::vector<std::uint8_t>& DefaultEffectList() {
  static const std::vector<std::uint8_t> list = [] {
    std::vector<std::uint8_t> l;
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
  if (options.macroUnits < 0 || options.macroUnits > 255) {
    Fail(error, "macro units must be 0..255");
    return std::nullopt;
  }
  if (options.activeProfile < 0 || options.activeProfile >= kProfileCount) {
    Fail(error, "active profile must be 0, 1 or 2");
    return std::nullopt;
  }
  const std::vector<std::uint8_t>& effects =
      options.effects.empty() ? DefaultEffectList() : options.effects;
  if (effects.size() > kInfoEffectSlots) {
    Fail(error, "at most 32 effects fit in the information block");
    return std::nullopt;
  }
  if (std::find(effects.begin(), effects.end(), std::uint8_t{0}) != effects.end()) {
    Fail(error, "effect 0 marks an empty slot and cannot be offered");
    return std::nullopt;
  }

  FirmwareMemory m;
  std::copy(std::begin(kInfoIdentity), std::end(kInfoIdentity), m.info.begin());
  m.info[kInfoActiveProfile] = static_cast<std::uint8_t>(options.activeProfile);
  m.info[kInfoMacroUnits] = static_cast<std::uint8_t>(options.macroUnits);
  std::copy(effects.begin(), effects.end(), m.info.begin() + kInfoEffects);

  for (std::size_t p = 0; p < kProfileCount; ++p) {
    const std::size_t base = p * kLightRecordSize;
    m.params[base + kRecordEffect] = 1;
    m.params[base + kRecordBrightness] = 4;
    m.params[base + kRecordSpeed] = 1;
    m.params[base + kRecordColourEBlue] = 0xFF;
  }
  for (auto& page : m.pages) page = DefaultKeyPage();
  m.defaultPage = DefaultKeyPage();

  m.macroArea.assign(static_cast<std::size_t>(options.macroUnits) * kMacroUnitBytes, 0);
  if (m.macroArea.size() >= kMacroHeaderSize) {
    PutU16LE(m.macroArea, 0, kMacroMagic);
    PutU16LE(m.macroArea, 2, kMacroHeaderSize);
  }
  return m;
}

bool CheckMemory(const FirmwareMemory& memory, std::string* error) {
  if (memory.info[kInfoActiveProfile] >= kProfileCount) {
    Fail(error, "active profile (information byte 10) is not 0, 1 or 2");
    return false;
  }
  if (memory.macroArea.size() != memory.info[kInfoMacroUnits] * kMacroUnitBytes) {
    Fail(error, "macro area size does not match the capacity in information byte 11");
    return false;
  }
  return true;
}

}  // namespace tarvolin::vkbd
