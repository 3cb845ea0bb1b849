#include "core/keys/key_map.h"

#include <array>

#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"

namespace tarvolin {

namespace {

// Modifier keys and their bit in the HID modifier byte (02 01 m).
struct ModifierBit {
  KeyCode code;
  std::uint8_t bit;
};
constexpr std::array<ModifierBit, 8> kModifierBits{{
    {0x01D, 0x01},  // Left Ctrl
    {0x02A, 0x02},  // Left Shift
    {0x038, 0x04},  // Left Alt
    {0x15B, 0x08},  // Left Win
    {0x11D, 0x10},  // Right Ctrl
    {0x036, 0x20},  // Right Shift
    {0x138, 0x40},  // Right Alt
    {0x15C, 0x80},  // Right Win
}};

// Mouse targets and their entries (01 01 b buttons, 01 05 d wheel).
struct MouseEntry {
  KeyCode code;
  KeyMapEntry entry;
};
constexpr std::array<MouseEntry, 5> kMouseEntries{{
    {0x171, {kMapKindMouse, kMapMouseButton, 0x01}},  // left button
    {0x172, {kMapKindMouse, kMapMouseButton, 0x02}},  // right button
    {0x173, {kMapKindMouse, kMapMouseButton, 0x04}},  // middle button
    {0x161, {kMapKindMouse, kMapMouseWheel, 0x01}},   // wheel up
    {0x162, {kMapKindMouse, kMapMouseWheel, 0xFF}},   // wheel down
}};

constexpr std::uint8_t kGKeyFirst = 1;
constexpr std::uint8_t kGKeyLast = static_cast<std::uint8_t>(kGKeyEntryCount);  // 18

constexpr KeyMapEntry kEmptyEntry{};

std::uint16_t UsageOf(KeyMapEntry e) { return static_cast<std::uint16_t>(e.sub | (e.data << 8)); }

KeyMapEntry UsageEntry(std::uint8_t kind, std::uint16_t usage) {
  return {kind, static_cast<std::uint8_t>(usage & 0xFF), static_cast<std::uint8_t>(usage >> 8)};
}

KeyMapEntry EncodeSingleKey(std::uint32_t target) {
  for (const auto& m : kModifierBits) {
    if (target == m.code) return {kMapKindKeyboard, kMapModifier, m.bit};
  }
  for (const auto& m : kMouseEntries) {
    if (target == m.code) return m.entry;
  }
  // Codes beyond 16 bits name no key; they go out as usage 0 like any key
  // without a keyboard usage.
  std::uint8_t usage = 0;
  if (target <= 0xFFFF) {
    const KeyUsage u = UsageOfKeyCode(static_cast<KeyCode>(target));
    if (u.page == kUsagePageKeyboard) usage = static_cast<std::uint8_t>(u.value);
  }
  return {kMapKindKeyboard, kMapUsage, usage};
}

}  // namespace

KeyMapEntry KeyMapEntryAt(const KeyMapPageBytes& page, std::size_t position) {
  if (position >= kKeyMapPositions) return kEmptyEntry;
  const std::size_t o = position * kKeyMapEntrySize;
  return {page[o], page[o + 1], page[o + 2]};
}

void SetKeyMapEntry(KeyMapPageBytes& page, std::size_t position, KeyMapEntry entry) {
  if (position >= kKeyMapPositions) return;
  const std::size_t o = position * kKeyMapEntrySize;
  page[o] = entry.kind;
  page[o + 1] = entry.sub;
  page[o + 2] = entry.data;
}

KeyCode KeyCodeOfKeyMapEntry(KeyMapEntry e) {
  switch (e.kind) {
    case kMapKindMouse:
      for (const auto& m : kMouseEntries) {
        if (m.entry == e) return m.code;
      }
      return kNoKey;
    case kMapKindKeyboard:
      if (e.sub == kMapModifier) {
        // The lowest set bit wins.
        for (const auto& m : kModifierBits) {
          if (e.data & m.bit) return m.code;
        }
        return kNoKey;
      }
      if (e.sub == kMapUsage) return KeyCodeOfUsage({kUsagePageKeyboard, e.data});
      return kNoKey;
    case kMapKindConsumer:
      return KeyCodeOfUsage({kUsagePageConsumer, UsageOf(e)});
    case kMapKindSystem:
      return KeyCodeOfUsage({kUsagePageSystem, UsageOf(e)});
    case kMapKindGKey:
      if (e.sub == kMapGKeySub && e.data >= kGKeyFirst && e.data <= kGKeyLast) {
        return static_cast<KeyCode>(kGKeyCodeBase + e.data - 1);
      }
      return kNoKey;
    default:
      return kNoKey;
  }
}

bool IsRemapTarget(KeyCode target) {
  const KeyMapEntry e = EncodeSingleKey(target);
  if (KeyCodeOfKeyMapEntry(e) != target) return false;
  // A media or system key's device code would go out as a keyboard usage of the
  // same number, which is another key.
  return e.kind != kMapKindKeyboard || e.sub != kMapUsage ||
         ClassOfDeviceCode(KeyInfoOf(target).deviceCode) == DeviceCodeClass::kKeyboard;
}

bool IsKeyOfKeyMap(const KeyMapPageBytes& factory, KeyCode code) {
  if (code == kNoKey) return false;
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    if (KeyCodeOfKeyMapEntry(KeyMapEntryAt(factory, p)) == code) return true;
  }
  return false;
}

KeyMapEntry EncodeKeyAssignment(const KeyAssignment& entry, KeyMapEntry factory,
                                const std::vector<MacroRecord>& macros) {
  switch (entry.type) {
    case kAssignDisabled:
    case kAssignTextBlock:
      return kEmptyEntry;
    case kAssignSingleKey:
      return EncodeSingleKey(entry.value);
    case kAssignPlayMacro:
      return {kMapKindFirmware, kMapPlayMacro, static_cast<std::uint8_t>(MacroPositionOfId(macros, entry.value))};
    case kAssignStopMacro:
      return {kMapKindFirmware, kMapStopMacro, 0};
    case kAssignMediaKey:
      if (entry.value >= kMediaKeyCount) return factory;
      return UsageEntry(kMapKindConsumer, MediaKeyList()[entry.value].consumerUsage);
    case kAssignFunctionKey:
      return {kMapKindFirmware, kMapFunction, static_cast<std::uint8_t>(entry.value & 0xFF)};
    default:  // default, launch program (the PC's business), and unknown types
      return factory;
  }
}

void DecodeKeyMapPage(const KeyMapPageBytes& page, const KeyMapPageBytes& factory,
                      std::span<KeyAssignment, kEntriesPerTable> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = KeyAssignment{};
    table[i].extra = GIdentifierOfIndex(static_cast<int>(i));
  }
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    const KeyMapEntry f = KeyMapEntryAt(factory, p);
    const KeyMapEntry e = KeyMapEntryAt(page, p);
    const KeyCode code = KeyCodeOfKeyMapEntry(f);
    if (e == f || code == kNoKey) continue;
    KeyAssignment& a = table[KeyRowOf(code)];
    a.type = kAssignDisabled;
    a.value = 0;
    if (e.kind == kMapKindFirmware) {
      if (e.sub == kMapPlayMacro) {
        a.type = kAssignPlayMacro;
        a.value = e.data + 1u;  // the identifier the macro area decoding gives position n
      } else if (e.sub == kMapStopMacro) {
        a.type = kAssignStopMacro;
      } else if (e.sub == kMapFunction) {
        a.type = kAssignFunctionKey;
        a.value = e.data;
      }
    } else if (e.kind == kMapKindConsumer) {
      const int media = MediaKeyIndexOfUsage(UsageOf(e));
      if (media >= 0) {
        a.type = kAssignMediaKey;
        a.value = static_cast<std::uint32_t>(media);
      }
    } else if (e.kind == kMapKindMouse || e.kind == kMapKindKeyboard) {
      // A mouse, modifier or usage entry that names no key stays disabled.
      const KeyCode target = KeyCodeOfKeyMapEntry(e);
      if (target != kNoKey) {
        a.type = kAssignSingleKey;
        a.value = target;
      }
    }
  }
}

}  // namespace tarvolin
