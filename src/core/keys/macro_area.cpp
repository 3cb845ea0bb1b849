/*
 * Converts a macro list to and from one byte image: a header, a table of 2-byte block offsets,
 * then one block per macro with its actions and, if asked for, its name. A caller takes the size
 * from MacroAreaSizes, supplies a buffer of exactly that size and calls EncodeMacroArea.
 * DecodeMacroArea goes the other way, checking the header and then each block, and replaces the
 * caller's list only when all of them decode. Both directions write keys as key-map entries and
 * report success as 1 and failure as 0.
 */
#include "core/keys/macro_area.h"

#include <algorithm>
#include <new>
#include <string>

#include "core/keys/key_map.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// An action's first word packs three values: bits 0..11 hold the delay in steps, bits 12..14 the
// entry kind, and bit 15 is set for a press.
constexpr std::uint16_t kDelayMask = 0x0FFF;
constexpr unsigned kKindShift = 12;
constexpr std::uint16_t kKindMask = 0x7;
constexpr std::uint16_t kPressBit = 0x8000;

constexpr std::uint8_t kFirstModifierUsage = 0xE0;
constexpr std::uint8_t kLastModifierUsage = 0xE7;

// Mouse device codes and their key-map bytes.
struct MouseBytes {
  std::uint16_t deviceCode;
  std::uint8_t sub;
  std::uint8_t data;
};
constexpr MouseBytes kMouseBytes[] = {
    {0xF1, kMapMouseButton, 0x01}, {0xF2, kMapMouseButton, 0x02}, {0xF3, kMapMouseButton, 0x04},
    {0xF4, kMapMouseWheel, 0x01},  {0xF5, kMapMouseWheel, 0xFF},
};

// The key-map bytes of an action's key, chosen by the key's usage.
KeyMapEntry ActionEntry(KeyCode key) {
  const KeyUsage usage = UsageOfKeyCode(key);
  const auto lo = static_cast<std::uint8_t>(usage.value & 0xFF);
  const auto hi = static_cast<std::uint8_t>(usage.value >> 8);
  switch (usage.page) {
    case kUsagePageKeyboard:
      if (usage.value >= kFirstModifierUsage && usage.value <= kLastModifierUsage) {
        // Modifiers travel as one bit each: usage 0xE5 (Right Shift) is 5 past 0xE0 and becomes
        // 0x20.
        return {kMapKindKeyboard, kMapModifier, static_cast<std::uint8_t>(1u << (usage.value - kFirstModifierUsage))};
      }
      return {kMapKindKeyboard, kMapUsage, lo};
    case kUsagePageSystem: return {kMapKindSystem, lo, hi};
    case kUsagePageConsumer: return {kMapKindConsumer, lo, hi};
    case kUsagePageMouse:
      for (const auto& m : kMouseBytes) {
        if (usage.value == m.deviceCode) return {kMapKindMouse, m.sub, m.data};
      }
      // Mouse-page codes outside the five listed have no bytes and give an empty entry.
      return {};
    default: return {};
  }
}

std::size_t NameLength(const MacroRecord& m, bool withNames) { return withNames ? m.name.size() : 0; }

}  // namespace

MacroAreaSize MacroAreaSizes(const std::vector<MacroRecord>& macros) {
  MacroAreaSize size;
  // Two bytes per macro are for the offset table; names are counted apart, at two bytes per UTF-16
  // unit.
  size.withoutNames = kMacroAreaHeaderSize + 2 * macros.size();
  std::size_t names = 0;
  for (const auto& m : macros) {
    size.withoutNames += kMacroBlockHeaderSize + kMacroAreaActionSize * m.actions.size();
    names += 2 * m.name.size();
  }
  size.withNames = size.withoutNames + names;
  return size;
}

int EncodeMacroArea(const std::vector<MacroRecord>& macros, MutableBytes image, bool withNames) {
  const MacroAreaSize sizes = MacroAreaSizes(macros);
  const std::size_t size = withNames ? sizes.withNames : sizes.withoutNames;
  // Every refusal comes before the first write, so a result of 0 leaves the buffer as it was.
  if (!IsValidMacroList(macros) || image.size() != size || size > kMaxMacroAreaSize) return 0;

  std::fill(image.begin(), image.end(), std::uint8_t{0});
  PutU16LE(image, 0, kMacroAreaMagic);
  PutU16LE(image, kMacroAreaSizeOffset, static_cast<std::uint16_t>(size));
  PutU16LE(image, kMacroAreaCountOffset, static_cast<std::uint16_t>(macros.size()));
  PutU16LE(image, kMacroAreaNamesFlagOffset, withNames ? 1 : 0);

  // This is the running write position. Blocks follow the offset table without gaps, and each
  // start is entered in the table as it is reached.
  std::size_t o = kMacroAreaHeaderSize + 2 * macros.size();
  for (std::size_t i = 0; i < macros.size(); ++i) {
    const MacroRecord& m = macros[i];
    const std::size_t nameLength = NameLength(m, withNames);
    PutU16LE(image, kMacroAreaHeaderSize + 2 * i, static_cast<std::uint16_t>(o));
    PutU16LE(image, o, static_cast<std::uint16_t>(m.actions.size()));
    PutU8(image, o + 2, m.cycles);
    PutU8(image, o + 3, static_cast<std::uint8_t>(nameLength));
    o += kMacroBlockHeaderSize;
    for (const MacroAction& a : m.actions) {
      const KeyMapEntry e = ActionEntry(a.key);
      // A delay longer than the field holds is sent as its longest, never cut to its low bits.
      const std::uint32_t steps = std::min<std::uint32_t>(a.delay / kMacroDelayStep, kDelayMask);
      // Pressing A after 5 steps gives 5 | 2 << 12 | 0x8000 = 0xA005, followed by sub-code 02 and
      // usage 04.
      auto w = static_cast<std::uint16_t>(steps | (e.kind << kKindShift));
      if (a.state != kMacroRelease) w |= kPressBit;
      PutU16LE(image, o, w);
      PutU8(image, o + 2, e.sub);
      PutU8(image, o + 3, e.data);
      o += kMacroAreaActionSize;
    }
    for (std::size_t c = 0; c < nameLength; ++c) PutU16LE(image, o + 2 * c, m.name[c]);
    o += 2 * nameLength;
  }
  return 1;
}

bool ReadMacroAreaHeader(Bytes image, MacroAreaHeader& header) {
  // The size is tested first, so the reads that are dereferenced without a check happen only when
  // a whole header is present.
  if (image.size() < kMacroAreaHeaderSize || *GetU16LE(image, 0) != kMacroAreaMagic) return false;
  header.totalSize = *GetU16LE(image, kMacroAreaSizeOffset);
  header.macroCount = *GetU16LE(image, kMacroAreaCountOffset);
  header.namesFlag = *GetU16LE(image, kMacroAreaNamesFlagOffset);
  return true;
}

namespace {

// One block of the image, bounded by the image's stated total.
// `prefix` names a macro the image carries no name for.
bool DecodeBlock(Bytes area, std::size_t i, std::size_t count, const std::string& prefix, MacroRecord& m) {
  const auto offset = GetU16LE(area, kMacroAreaHeaderSize + 2 * i);
  if (!offset) return false;
  const auto actionCount = GetU16LE(area, *offset);
  const auto cycles = GetU8(area, *offset + 2);
  const auto nameLength = GetU8(area, *offset + 3);
  if (!actionCount || !cycles || !nameLength || *actionCount > kMaxMacroActions) return false;
  // A block inside the header or the offset table would decode bytes that are not a
  // macro, and its encoded form would differ from what was read.
  if (*offset < kMacroAreaHeaderSize + 2 * count) return false;
  const std::size_t actionsAt = *offset + kMacroBlockHeaderSize;
  const std::size_t nameAt = actionsAt + kMacroAreaActionSize * *actionCount;
  // Covers the actions and the name in one check, which is why the loops below dereference their
  // reads without testing them.
  if (!Fits(area.size(), actionsAt, nameAt - actionsAt + 2 * std::size_t{*nameLength})) return false;

  m = MacroRecord{};
  m.cycles = *cycles;
  // The image carries no identifiers, so macros are numbered from 1 by their position.
  m.id = static_cast<std::uint16_t>(i + 1);
  m.actions.reserve(*actionCount);
  for (std::size_t a = 0; a < *actionCount; ++a) {
    const std::size_t at = actionsAt + kMacroAreaActionSize * a;
    const std::uint16_t w = *GetU16LE(area, at);
    const KeyMapEntry entry{static_cast<std::uint8_t>((w >> kKindShift) & kKindMask), area[at + 2], area[at + 3]};
    // An entry that names no key becomes key code 0 and the action stays in the list, so the
    // action count is kept.
    m.actions.push_back({std::min<std::uint32_t>((w & kDelayMask) * kMacroDelayStep, kMaxMacroDelay), KeyCodeOfKeyMapEntry(entry),
                         (w & kPressBit) != 0 ? kMacroPress : kMacroRelease});
  }
  for (std::size_t c = 0; c < *nameLength; ++c) m.name.push_back(static_cast<char16_t>(*GetU16LE(area, nameAt + 2 * c)));
  // A name that is empty once cut at its first zero unit is no name: it gets the
  // same generated name as a block without one, so encoding the record again
  // (where it would have no name) decodes to the same name.
  m.name = CutMacroName(m.name);
  if (m.name.empty()) m.name = CutMacroName(Utf16OfUtf8(prefix + std::to_string(i + 1)));
  return true;
}

int Decode(Bytes image, std::vector<MacroRecord>& records, int languageIndex) {
  MacroAreaHeader header;
  if (!ReadMacroAreaHeader(image, header)) return 0;
  const std::size_t n = header.macroCount;
  if (header.totalSize > image.size() || n > kMaxMacros ||
      header.totalSize < kMacroAreaHeaderSize + 2 * n) {
    return 0;
  }
  // Blocks are held to the stated total, so bytes after it in a longer buffer are ignored.
  const Bytes area = image.first(header.totalSize);
  const std::string prefix = n == 0 ? std::string() : LoadLangText("MACRO_NEW_PREFIX", languageIndex);
  // Decoding fills a separate list, so one bad block leaves the caller's records as they were.
  std::vector<MacroRecord> decoded(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!DecodeBlock(area, i, n, prefix, decoded[i])) return 0;
  }
  records = std::move(decoded);
  return 1;
}

}  // namespace

int DecodeMacroArea(Bytes image, std::vector<MacroRecord>& records, int languageIndex) {
  try {
    return Decode(image, records, languageIndex);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace tarvolin
