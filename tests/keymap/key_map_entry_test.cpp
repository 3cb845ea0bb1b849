// Key-map entries in both directions: the 3-byte kinds and the bytes each
// assignment type sends.
#include <gtest/gtest.h>

#include "core/device/factory_key_map.h"
#include "core/document/config_document.h"
#include "core/document/document_encode.h"
#include "core/keys/key_map.h"
#include "core/keys/key_table.h"

namespace tarvolin {
namespace {

struct DecodeCase {
  KeyMapEntry entry;
  KeyCode code;
};

// Two entries with several bits set are treated differently: button data 0x03 gives no key, while
// modifier data 0x06 gives the key of its lowest bit. G keys count from 1, so data 0x12 (18) gives
// 0x200 + 17 = 0x211 and 0x13 is out of range.
TEST(KeyCodeOfKeyMapEntry, DecodesEveryKind) {
  const DecodeCase cases[] = {
      {{0x00, 0x00, 0x00}, 0},
      {{0x01, 0x01, 0x01}, 0x171},  // left button
      {{0x01, 0x01, 0x02}, 0x172},
      {{0x01, 0x01, 0x04}, 0x173},
      {{0x01, 0x01, 0x03}, 0},      // no single button
      {{0x01, 0x05, 0x01}, 0x161},  // wheel up
      {{0x01, 0x05, 0xFF}, 0x162},  // wheel down
      {{0x01, 0x05, 0x02}, 0},
      {{0x01, 0x02, 0x01}, 0},
      {{0x02, 0x01, 0x01}, 0x01D},  // Left Ctrl
      {{0x02, 0x01, 0x80}, 0x15C},  // Right Win
      {{0x02, 0x01, 0x06}, 0x02A},  // lowest set bit wins: Left Shift
      {{0x02, 0x01, 0x00}, 0},
      {{0x02, 0x02, 0x04}, 0x01E},  // A
      {{0x02, 0x02, 0x29}, 0x001},  // Esc
      {{0x02, 0x02, 0x00}, 0},
      {{0x02, 0x03, 0x04}, 0},
      {{0x03, 0xE2, 0x00}, 0x120},  // Mute
      {{0x03, 0x34, 0x12}, 0},      // consumer usage no key has
      {{0x04, 0x81, 0x00}, 0x15E},  // system power down
      {{0x04, 0x84, 0x00}, 0},
      {{0x05, 0x01, 0x00}, 0},
      {{0x05, 0x02, 0x02}, 0},
      {{0x06, 0xA2, 0x01}, 0x200},  // G key 0
      {{0x06, 0xA2, 0x12}, 0x211},  // G key 17
      {{0x06, 0xA2, 0x13}, 0},
      {{0x06, 0xA2, 0x00}, 0},
      {{0x06, 0xA1, 0x01}, 0},
      {{0x07, 0x02, 0x04}, 0},
      {{0xFF, 0xFF, 0xFF}, 0},
  };
  for (const auto& c : cases) {
    // A code of 0 is the answer for entries that stand for no key. The bytes are cast to int for
    // the message, since a stream would print them as characters.
    EXPECT_EQ(KeyCodeOfKeyMapEntry(c.entry), c.code)
        << std::hex << int(c.entry.kind) << ' ' << int(c.entry.sub) << ' ' << int(c.entry.data);
  }
}

TEST(KeyCodeOfKeyMapEntry, GKeyCodesReachTheirAssignmentIndex) {
  for (std::uint8_t q = 1; q <= 18; ++q) {
    // G key codes start at 0x200 and their rows at 0x100: data 1 gives row 0x100, data 18 gives
    // row 0x111.
    const KeyCode code = KeyCodeOfKeyMapEntry({0x06, 0xA2, q});
    EXPECT_EQ(KeyRowOf(code), 0x100 + q - 1);
  }
}

// What `value` means depends on `type`: a key code for 2, a macro id for 4, an index in the media
// list for 7, a function number for 8.
KeyAssignment Entry(std::uint16_t type, std::uint32_t value) {
  KeyAssignment e;
  e.type = type;
  e.value = value;
  return e;
}

MacroRecord Macro(std::uint16_t id) {
  MacroRecord m;
  m.id = id;
  m.name = u"m";
  return m;
}

struct EncodeCase {
  // Printed when the case fails, to tell which row it was.
  const char* what;
  KeyAssignment entry;
  KeyMapEntry bytes;
};

TEST(EncodeKeyAssignment, SendsTheBytesOfEachType) {
  Document doc = NewDocumentValue();
  // The ids are out of order on purpose of the check: an entry stores the macro's id but sends its
  // position in this list, so id 3 goes out as 1 and id 12 as 2.
  doc.macros = {Macro(7), Macro(3), Macro(12)};
  // Sent for types that leave the key as it was and for a media index past the list. No other case
  // expects these bytes, so a fallback can't pass for a real encoding.
  const KeyMapEntry factory{0x02, 0x02, 0x14};  // the key Q
  // Oversized values differ by type: single key 0x1001E gives usage 0 instead of being cut to
  // 0x001E (A), while function 0x10A is cut to its low byte, 0x0A. Consumer usages go low byte
  // first, so WWW Search, 0x0221, is sent as 0x21, 0x02.
  const EncodeCase cases[] = {
      {"default", Entry(0, 0), factory},
      {"disabled", Entry(1, 0), {0, 0, 0}},
      {"Right Win", Entry(2, 0x15C), {0x02, 0x01, 0x80}},
      {"Left Ctrl", Entry(2, 0x01D), {0x02, 0x01, 0x01}},
      {"Right Shift", Entry(2, 0x036), {0x02, 0x01, 0x20}},
      {"Right Alt", Entry(2, 0x138), {0x02, 0x01, 0x40}},
      {"letter A", Entry(2, 0x01E), {0x02, 0x02, 0x04}},
      {"left button", Entry(2, 0x171), {0x01, 0x01, 0x01}},
      {"middle button", Entry(2, 0x173), {0x01, 0x01, 0x04}},
      {"wheel up", Entry(2, 0x161), {0x01, 0x05, 0x01}},
      {"wheel down", Entry(2, 0x162), {0x01, 0x05, 0xFF}},
      {"consumer key as single key", Entry(2, 0x120), {0x02, 0x02, 0xCD}},
      {"system key as single key", Entry(2, 0x15E), {0x02, 0x02, 0x00}},
      {"no usage", Entry(2, 0x054), {0x02, 0x02, 0x00}},
      {"beyond 16 bits", Entry(2, 0x1001E), {0x02, 0x02, 0x00}},
      {"launch program", Entry(3, 0), factory},
      {"macro at position 1", Entry(4, 3), {0x05, 0x01, 0x01}},
      {"macro at position 2", Entry(4, 12), {0x05, 0x01, 0x02}},
      {"missing macro", Entry(4, 99), {0x05, 0x01, 0x00}},
      {"stop macro", Entry(5, 0), {0x05, 0x02, 0x00}},
      {"text block", Entry(6, 0), {0, 0, 0}},
      {"Mute", Entry(7, 7), {0x03, 0xE2, 0x00}},
      {"WWW Search", Entry(7, 14), {0x03, 0x21, 0x02}},
      {"Media Player", Entry(7, 0), {0x03, 0x83, 0x01}},
      {"media index past the list", Entry(7, 18), factory},
      {"function 3", Entry(8, 3), {0x05, 0x05, 0x03}},
      {"function low byte", Entry(8, 0x10A), {0x05, 0x05, 0x0A}},
      {"unknown type", Entry(9, 1), factory},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EncodeKeyAssignment(c.entry, factory, doc), c.bytes) << c.what;
  }
}

struct TargetCase {
  const char* what;
  KeyCode code;
  bool target;
};

// Having a key code is not enough: F13, Power and Mute all have one, yet a single-key entry is not
// accepted for them.
TEST(IsRemapTarget, OnlyKeysTheKeyMapSendsAsThemselves) {
  const TargetCase cases[] = {
      {"A", 0x01E, true},           {"Left Ctrl", 0x01D, true},  {"Right Win", 0x15C, true},
      {"left button", 0x171, true}, {"wheel down", 0x162, true}, {"Keypad Enter", 0x11C, true},
      {"Copy", 0x176, false},       {"F13", 0x064, false},       {"Sys Req", 0x054, false},
      {"Double Click", 0x170, false}, {"Pan Left", 0x16E, false}, {"Calendar", 0x17E, false},
      {"Power", 0x15E, false},      {"Mute (a media key)", 0x120, false},
      {"empty row 0x055", 0x055, false}, {"no key", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsRemapTarget(c.code), c.target) << c.what;
}

TEST(IsRemapTarget, EveryTargetDecodesBackToItself) {
  // This decodes to Q (0x010), so any other target that fell back to the factory bytes would fail
  // the comparison.
  const KeyMapEntry factory{0x02, 0x02, 0x14};
  const Document doc = NewDocumentValue();
  // Stops below 0x200, where the G key codes begin.
  for (unsigned code = 1; code < 0x200; ++code) {
    // Other codes need not survive the trip: 0x15E is sent with usage 0, which decodes to no key.
    if (!IsRemapTarget(static_cast<KeyCode>(code))) continue;
    KeyAssignment a;
    a.type = kAssignSingleKey;
    a.value = code;
    EXPECT_EQ(KeyCodeOfKeyMapEntry(EncodeKeyAssignment(a, factory, doc)), code) << std::hex << code;
  }
}

TEST(IsKeyOfKeyMap, KeysAtMatrixPositionsOnly) {
  KeyMapPageBytes page = BuiltInFactoryKeyMap();
  EXPECT_TRUE(IsKeyOfKeyMap(page, 0x01E));   // A
  EXPECT_TRUE(IsKeyOfKeyMap(page, 0x01D));   // Left Ctrl, a modifier entry
  EXPECT_FALSE(IsKeyOfKeyMap(page, 0x055));  // empty row
  EXPECT_FALSE(IsKeyOfKeyMap(page, 0x07F));
  EXPECT_FALSE(IsKeyOfKeyMap(page, 0x17F));
  EXPECT_FALSE(IsKeyOfKeyMap(page, 0x064));  // F13: a key of the table, not of this keyboard
  // Must be false even though the page has positions that decode to code 0.
  EXPECT_FALSE(IsKeyOfKeyMap(page, kNoKey));
  EXPECT_FALSE(IsKeyOfKeyMap(page, 0x200));  // G1: the built-in copy has no G keys
  // Position 6 is free in the built-in page. Data 1 decodes to 0x200, so the same question now
  // gets the other answer: the result follows the page, not a fixed list of keys.
  SetKeyMapEntry(page, 6, {kMapKindGKey, kMapGKeySub, 1});
  EXPECT_TRUE(IsKeyOfKeyMap(page, 0x200));
}

}  // namespace
}  // namespace tarvolin
