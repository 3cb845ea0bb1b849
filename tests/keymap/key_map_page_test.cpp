// Whole key-map pages: building one from a key table against the factory page,
// and decoding a page read from the keyboard back into a key table.
#include <gtest/gtest.h>

#include <vector>

#include "core/device/factory_key_map.h"
#include "core/document/config_document.h"
#include "core/document/document_encode.h"
#include "core/document/document_keys.h"
#include "core/keys/key_map.h"

namespace tarvolin {
namespace {

// The built-in factory page with G keys 0 and 1 at two free positions and some
// tail bytes, so that the G entries and the tail are exercised as well.
KeyMapPageBytes TestFactory() {
  KeyMapPageBytes page = BuiltInFactoryKeyMap();
  SetKeyMapEntry(page, 6, {0x06, 0xA2, 0x01});
  SetKeyMapEntry(page, 7, {0x06, 0xA2, 0x02});
  for (std::size_t i = kKeyMapTailOffset; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 7);
  return page;
}

std::span<KeyAssignment, kEntriesPerTable> Table(Document& doc, int t) {
  return std::span<KeyAssignment, kEntriesPerTable>(doc.base->entries.data() + t * kEntriesPerTable,
                                                    kEntriesPerTable);
}

void Set(Document& doc, int table, int index, std::uint16_t type, std::uint32_t value) {
  KeyAssignment* e = KeyAssignmentAt(doc, table, index);
  ASSERT_NE(e, nullptr);
  e->type = type;
  e->value = value;
}

MacroRecord PageMacro(std::uint16_t id) {
  MacroRecord m;
  m.id = id;
  m.name = u"x";
  return m;
}

TEST(BuildKeyMapPage, EmptyProfileIsTheFactoryPage) {
  const Document doc = NewDocumentValue();
  const KeyMapPageBytes factory = TestFactory();
  for (int t = 0; t < 3; ++t) EXPECT_EQ(BuildKeyMapPage(doc, t, factory), factory) << t;
}

TEST(BuildKeyMapPage, ReplacesOnlyTheAssignedKeysPositions) {
  Document doc = NewDocumentValue();
  const KeyMapPageBytes factory = TestFactory();
  Set(doc, 1, KeyRowOf(0x01E), kAssignSingleKey, 0x15C);  // A -> Right Win (A sits at position 19)
  Set(doc, 1, KeyRowOf(0x01D), kAssignDisabled, 0);      // Left Ctrl (position 13) disabled
  Set(doc, 1, 0x101, kAssignMediaKey, 7);                // G key 1 (position 7) -> Mute
  Set(doc, 0, KeyRowOf(0x01E), kAssignSingleKey, 0x030); // other profile: not in page 1
  const KeyMapPageBytes page = BuildKeyMapPage(doc, 1, factory);

  KeyMapPageBytes expected = factory;
  SetKeyMapEntry(expected, 19, {0x02, 0x01, 0x80});
  SetKeyMapEntry(expected, 13, {0x00, 0x00, 0x00});
  SetKeyMapEntry(expected, 7, {0x03, 0xE2, 0x00});
  EXPECT_EQ(page, expected);
}

TEST(BuildKeyMapPage, FirmwarePositionsNeverChange) {
  Document doc = NewDocumentValue();
  // Row 0 is what a firmware position (decoding to key code 0) would address.
  Set(doc, 0, 0, kAssignDisabled, 0);
  const KeyMapPageBytes factory = TestFactory();
  const KeyMapPageBytes page = BuildKeyMapPage(doc, 0, factory);
  for (std::size_t p : {0u, 1u, 5u, 53u}) EXPECT_EQ(KeyMapEntryAt(page, p), KeyMapEntryAt(factory, p)) << p;
  EXPECT_EQ(page, factory);
}

TEST(DecodeKeyMapPage, FactoryPageGivesDefaultsWithGIdentifiers) {
  const KeyMapPageBytes factory = TestFactory();
  Document doc = NewDocumentValue();
  auto table = Table(doc, 2);
  table[5].type = kAssignDisabled;  // must be reset
  DecodeKeyMapPage(factory, factory, table);
  for (int i = 0; i < kEntriesPerTable; ++i) {
    EXPECT_EQ(table[i].type, kAssignDefault) << i;
    EXPECT_EQ(table[i].value, 0u) << i;
    const int g = i >= 0x100 && i < 0x109   ? 0x0301 + (i - 0x100)
                  : i >= 0x109 && i < 0x112 ? 0x1301 + (i - 0x109)
                                            : 0;
    EXPECT_EQ(table[i].extra, g) << i;
  }
}

TEST(DecodeKeyMapPage, BytesNoAssignmentExpressesLeaveTheKeyDisabled) {
  const KeyMapPageBytes factory = TestFactory();
  KeyMapPageBytes page = factory;
  SetKeyMapEntry(page, 17, {0x00, 0x00, 0x00});  // key 1 (0x002): nothing
  SetKeyMapEntry(page, 18, {0x03, 0x34, 0x12});  // Q: consumer usage not in the media list
  SetKeyMapEntry(page, 19, {0x02, 0x02, 0x00});  // A: usage 0
  SetKeyMapEntry(page, 20, {0x07, 0x01, 0x02});  // Z: unknown kind
  SetKeyMapEntry(page, 21, {0x02, 0x01, 0x00});  // Left Win: no modifier bit
  SetKeyMapEntry(page, 24, {0x01, 0x01, 0x08});  // F2: no such button
  SetKeyMapEntry(page, 0, {0x02, 0x02, 0x04});   // firmware position: ignored
  Document doc = NewDocumentValue();
  auto table = Table(doc, 0);
  DecodeKeyMapPage(page, factory, table);
  for (KeyCode code : {KeyCode{0x002}, KeyCode{0x010}, KeyCode{0x01E}, KeyCode{0x02C}, KeyCode{0x15B}, KeyCode{0x03C}}) {
    EXPECT_EQ(table[KeyRowOf(code)].type, kAssignDisabled) << std::hex << code;
    EXPECT_EQ(table[KeyRowOf(code)].value, 0u) << std::hex << code;
  }
  int assigned = 0;
  for (const auto& e : table) assigned += e.type != kAssignDefault;
  EXPECT_EQ(assigned, 6);
}

TEST(KeyMapPage, AssignmentsSurviveUploadAndReadBack) {
  const KeyMapPageBytes factory = TestFactory();
  Document doc = NewDocumentValue();
  doc.macros = {PageMacro(1), PageMacro(2), PageMacro(3)};  // identifiers as a read-back numbers them
  struct Row {
    int index;
    std::uint16_t type;
    std::uint32_t value;
  };
  const std::vector<Row> rows = {
      {KeyRowOf(0x01E), kAssignSingleKey, 0x030},   // A -> B
      {KeyRowOf(0x030), kAssignSingleKey, 0x15C},   // B -> Right Win
      {KeyRowOf(0x02E), kAssignSingleKey, 0x172},   // C -> right button
      {KeyRowOf(0x020), kAssignSingleKey, 0x162},   // D -> wheel down
      {KeyRowOf(0x012), kAssignDisabled, 0},        // E
      {KeyRowOf(0x021), kAssignPlayMacro, 3},       // F -> third macro
      {KeyRowOf(0x022), kAssignStopMacro, 0},       // G
      {KeyRowOf(0x023), kAssignMediaKey, 14},       // H -> WWW Search
      {KeyRowOf(0x017), kAssignFunctionKey, 10},    // I -> function 11
      {KeyRowOf(0x11D), kAssignSingleKey, 0x01E},   // Right Ctrl -> A
      {0x100, kAssignPlayMacro, 1},                 // G1 -> first macro
      {0x101, kAssignSingleKey, 0x173},             // G2 -> middle button
  };
  for (const auto& r : rows) Set(doc, 2, r.index, r.type, r.value);
  const KeyMapPageBytes page = BuildKeyMapPage(doc, 2, factory);

  Document back = NewDocumentValue();
  DecodeKeyMapPage(page, factory, Table(back, 0));
  for (int i = 0; i < kEntriesPerTable; ++i) {
    const KeyAssignment& sent = *KeyAssignmentAt(doc, 2, i);
    const KeyAssignment& got = *KeyAssignmentAt(back, 0, i);
    EXPECT_EQ(got.type, sent.type) << std::hex << i;
    EXPECT_EQ(got.value, sent.value) << std::hex << i;
    EXPECT_EQ(got.extra, GIdentifierOfIndex(i)) << std::hex << i;
  }
}

}  // namespace
}  // namespace tarvolin
