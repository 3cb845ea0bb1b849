// Key assignment entries: bytes, addressing, storing, and macro consistency.
#include <gtest/gtest.h>

#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/keys/key_assignment.h"
#include "document_fixtures.h"

namespace tarvolin {
namespace {

using test::MakeMacro;

TEST(KeyAssignment, SixteenBytesRoundTrip) {
  // Every field has a different value, so swapped fields or a wrong byte order would show. The
  // layout is type (2 bytes), extra (2), value (4), switch mark (4) and reserved (4), low byte
  // first: 0x11223344 becomes 44 33 22 11.
  const KeyAssignment e{kAssignPlayMacro, 0x0302, 0x11223344, 1, 0xA0B0C0D0};
  std::array<std::uint8_t, 16> bytes{};
  ASSERT_TRUE(WriteKeyAssignment(bytes, e));
  const std::array<std::uint8_t, 16> expected = {0x04, 0x00, 0x02, 0x03, 0x44, 0x33, 0x22, 0x11,
                                                 0x01, 0x00, 0x00, 0x00, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ReadKeyAssignment(bytes), e);
  // One byte too few is refused in both directions, so neither call runs past the end of the
  // block.
  std::array<std::uint8_t, 15> shortBytes{};
  EXPECT_FALSE(WriteKeyAssignment(shortBytes, e));
  EXPECT_FALSE(ReadKeyAssignment(shortBytes));
}

TEST(KeyAssignment, AddressingAndGIdentifiers) {
  Document d = NewDocumentValue();
  // Tables lie one after another, 512 entries each: 2 * 512 + 0x101 = 1281, and below 1 * 512 + 7
  // = 519.
  EXPECT_EQ(GlobalEntryNumber(2, 0x101), 1281);
  EXPECT_EQ(KeyAssignmentAt(d, 1, 7), &d.base->entries[519]);
  // These pairs lie just outside the 4 tables and 512 indexes. They give null, so a caller with
  // unchecked numbers has to test the pointer.
  for (auto [table, index] : {std::pair{-1, 0}, {4, 0}, {0, -1}, {0, 512}}) {
    EXPECT_EQ(KeyAssignmentAt(d, table, index), nullptr) << table << "," << index;
  }
  EXPECT_EQ(GIdentifierOfIndex(0x100), 0x0301);
  EXPECT_EQ(GIdentifierOfIndex(0x108), 0x0309);
  // The second set of nine starts again at 1 with a different high byte; it does not continue as
  // 0x030A. Indexes outside 0x100..0x111 have no identifier and give 0.
  EXPECT_EQ(GIdentifierOfIndex(0x109), 0x1301);
  EXPECT_EQ(GIdentifierOfIndex(0x111), 0x1309);
  EXPECT_EQ(GIdentifierOfIndex(0x112), 0);
  EXPECT_EQ(GIdentifierOfIndex(0xFF), 0);
  // Table 3 exists but is not one of the viewed tables, so 3 falls back to table 0, as -1 does.
  for (auto [active, table] : {std::pair{0, 0}, {1, 1}, {2, 2}, {-1, 0}, {3, 0}}) {
    EXPECT_EQ(ViewTableOf(active), table) << active;
  }
  FreeBaseBlock(d);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0), nullptr);
}

TEST(KeyAssignment, MacroPositionsAndIdentifiers) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(4, u"a", 0), MakeMacro(2, u"b", 0), MakeMacro(9, u"c", 0)};
  EXPECT_EQ(MacroIndexOfId(d, 9), 2);
  EXPECT_EQ(MacroIndexOfId(d, 4), 0);
  // An unknown identifier gives position 0, the same answer as for the first macro. Where the
  // difference matters, FindMacroById() tells them apart by returning null.
  EXPECT_EQ(MacroIndexOfId(d, 5), 0);
  EXPECT_EQ(MacroIdAtPosition(d, 1), 2);
  EXPECT_EQ(MacroIdAtPosition(d, -1), 0);
  EXPECT_EQ(MacroIdAtPosition(d, 3), 0);
  EXPECT_EQ(FindMacroById(d, 2), &d.macros[1]);
  EXPECT_EQ(FindMacroById(d, 5), nullptr);
}

struct StoreCase {
  const char* what;
  int index;
  KeyAssignmentEdit edit;
  KeyAssignment expected;
};

TEST(KeyAssignment, StoringAnEntry) {
  // What the cases rest on: a key assigned to itself, or to 0, is stored as default. Index 157
  // (0x9D) is the entry of key code 0x11D, so that target is the key itself. `extra` holds the
  // identifier of a G entry, except for a macro, where it holds the cycles limited to 1..255: 300
  // becomes 255 and 0 becomes 1.
  const std::vector<StoreCase> cases = {
      {"single key", 0x1E, test::Edit(kAssignSingleKey, 0x30), {kAssignSingleKey, 0, 0x30, 0, 0}},
      {"single key on itself is default", 0x1E, test::Edit(kAssignSingleKey, 0x1E), {}},
      {"single key 0 is default", 0x1E, test::Edit(kAssignSingleKey, 0), {}},
      {"extended key on itself", 157, test::Edit(kAssignSingleKey, 0x11D), {}},
      {"G key keeps its identifier", 0x102, test::Edit(kAssignMediaKey, 7), {kAssignMediaKey, 0x0303, 7, 0, 0}},
      {"second G set", 0x10A, test::Edit(kAssignDefault, 0), {kAssignDefault, 0x1302, 0, 0, 0}},
      {"macro stores its cycles", 0x100, test::Edit(kAssignPlayMacro, 2, 300), {kAssignPlayMacro, 255, 2, 0, 0}},
      {"macro cycles below 1", 0x20, test::Edit(kAssignPlayMacro, 2, 0), {kAssignPlayMacro, 1, 2, 0, 0}},
      {"function", 0x20, test::Edit(kAssignFunctionKey, 10), {kAssignFunctionKey, 0, 10, 0, 0}},
      {"launch program keeps no value", 0x20, test::Edit(kAssignLaunchProgram, 99, 1, u"/bin/x"),
       {kAssignLaunchProgram, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    Document d = NewDocumentValue();
    // Macro 2 has to exist, because a macro assignment in a document without macros is stored as
    // default.
    d.macros = {MakeMacro(2, u"m", 1)};
    KeyAssignment* e = KeyAssignmentAt(d, 1, c.index);
    *e = {kAssignDisabled, 0x7777, 5, 1, 9};  // switch mark and reserved are rewritten
    ASSERT_EQ(StoreKeyAssignment(d, 1, c.index, c.edit), 1) << c.what;
    EXPECT_EQ(*e, c.expected) << c.what;
  }
}

// One slot goes through text, shorter text and no text, with the total checked after each step.
// "hello" takes (5 + 1) * 2 = 12 bytes and "/a" takes 6. An assignment that needs no text must
// also drop the slot, or the old text would still be counted in the file.
TEST(KeyAssignment, StoringKeepsTextSlotsConsistent) {
  Document d = NewDocumentValue();
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x1E, test::Edit(kAssignTextBlock, 0, 1, u"hello")), 1);
  EXPECT_EQ(d.texts[1024 + 0x1E], u"hello");
  EXPECT_EQ(TextTotal(d), 12u);
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x1E, test::Edit(kAssignLaunchProgram, 0, 1, u"/a")), 1);
  EXPECT_EQ(TextTotal(d), 6u);
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x1E, test::Edit(kAssignSingleKey, 0x30)), 1);
  EXPECT_FALSE(d.texts[1024 + 0x1E].has_value());
  EXPECT_EQ(TextTotal(d), 0u);
  // A text ends at its first zero unit, as the file form would end it.
  ASSERT_EQ(StoreKeyAssignment(d, 2, 0x1E, test::Edit(kAssignTextBlock, 0, 1, std::u16string(u"ab\0cd", 5))), 1);
  // The explicit length 5 above carries the embedded zero into the string; a plain literal would
  // already have ended there. What remains is "ab" and its terminator, 6 bytes.
  EXPECT_EQ(d.texts[1024 + 0x1E], u"ab");
  EXPECT_EQ(TextTotal(d), 6u);
}

TEST(KeyAssignment, StoringRefusesBadEditsAndChangesNothing) {
  struct Bad {
    const char* what;
    int table;
    int index;
    KeyAssignmentEdit edit;
  };
  // The edits sit just past a limit: function 10 is accepted in the test above and 11 is not, and
  // 0x10000 is the first key code that needs more than 16 bits.
  const std::vector<Bad> cases = {
      {"table -1", -1, 0x1E, test::Edit(kAssignSingleKey, 0x30)},
      {"index 512", 0, 512, test::Edit(kAssignSingleKey, 0x30)},
      {"type 9", 0, 0x1E, test::Edit(9, 0)},
      {"media 18", 0, 0x1E, test::Edit(kAssignMediaKey, 18)},
      {"function 11", 0, 0x1E, test::Edit(kAssignFunctionKey, 11)},
      {"key code above 16 bits", 0, 0x1E, test::Edit(kAssignSingleKey, 0x10000)},
  };
  for (const auto& c : cases) {
    Document d = NewDocumentValue();
    // The entry starts with a text and a matching type, so an edit that cleared the slot or wrote
    // the type before being refused would be noticed.
    d.texts[0x1E] = u"kept";
    KeyAssignmentAt(d, 0, 0x1E)->type = kAssignLaunchProgram;
    EXPECT_EQ(StoreKeyAssignment(d, c.table, c.index, c.edit), 0) << c.what;
    EXPECT_EQ(KeyAssignmentAt(d, 0, 0x1E)->type, kAssignLaunchProgram) << c.what;
    EXPECT_EQ(d.texts[0x1E], u"kept") << c.what;
  }
}

TEST(KeyAssignment, MacroAssignmentWithoutMacrosIsDefault) {
  Document d = NewDocumentValue();
  // The call succeeds although nothing can be played: the entry becomes default and the 5 cycles
  // are not kept in `extra`.
  ASSERT_EQ(StoreKeyAssignment(d, 0, 0x1E, test::Edit(kAssignPlayMacro, 1, 5)), 1);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x1E)->type, kAssignDefault);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x1E)->extra, 0);
}

TEST(KeyAssignment, ReplacingTheMacroList) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(1, u"kept", 1), MakeMacro(2, u"deleted", 1)};
  KeyAssignmentAt(d, 0, 0x10)->type = kAssignPlayMacro;  // names the kept macro
  KeyAssignmentAt(d, 0, 0x10)->value = 1;
  KeyAssignmentAt(d, 3, 0x11)->type = kAssignPlayMacro;  // names the deleted one (table 3 too)
  KeyAssignmentAt(d, 3, 0x11)->value = 2;
  KeyAssignmentAt(d, 2, 0x12)->type = kAssignPlayMacro;  // no macro named yet
  KeyAssignmentAt(d, 1, 0x13)->type = kAssignPlayMacro;  // 2 again: reused by a new macro
  KeyAssignmentAt(d, 1, 0x13)->value = 2;
  // The entry in table 3 alone would be enough for this: all four tables count as uses, not just
  // the three that are viewed.
  EXPECT_TRUE(MacroUsedByKeys(d, 2));
  EXPECT_FALSE(MacroUsedByKeys(d, 3));

  // The editor deleted macro 2 and created a new one, which took identifier 2.
  std::vector<MacroRecord> list = {MakeMacro(1, u"kept", 1)};
  MacroRecord created = NewMacroRecord(u"new", list);
  ASSERT_EQ(created.id, 2);
  // The new macro goes to the front, so its position differs from that of the macro it replaces,
  // and "the first macro" below means identifier 2.
  list.insert(list.begin(), created);
  // The result is the number of entries reset to default: those at 0x11 and 0x13 named the deleted
  // macro. They must not pass to the new macro just because it has the same number.
  EXPECT_EQ(ReplaceMacroList(d, list), 2);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x10)->type, kAssignPlayMacro);
  EXPECT_EQ(KeyAssignmentAt(d, 3, 0x11)->type, kAssignDefault);
  EXPECT_EQ(KeyAssignmentAt(d, 1, 0x13)->type, kAssignDefault);
  EXPECT_EQ(KeyAssignmentAt(d, 2, 0x12)->type, kAssignPlayMacro);
  // An entry of macro type with value 0 names no macro yet. It is given the first macro of the
  // list and is not counted as reset.
  EXPECT_EQ(KeyAssignmentAt(d, 2, 0x12)->value, 2u);  // the first macro of the new list
  ASSERT_EQ(d.macros.size(), 2u);
  // The stored copy has its isNew mark cleared, so at the next replacement this macro counts as an
  // existing one.
  EXPECT_EQ(d.macros[0].isNew, 0);
  EXPECT_EQ(d.macros[0].name, u"new");
}

TEST(KeyAssignment, EmptyMacroListResetsEveryMacroAssignment) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(1, u"a", 1)};
  KeyAssignmentAt(d, 0, 0x10)->type = kAssignPlayMacro;
  KeyAssignmentAt(d, 0, 0x10)->value = 1;
  KeyAssignmentAt(d, 0, 0x11)->type = kAssignPlayMacro;
  // With no macro left to fall back on, the entry that named none (value 0) is reset as well, so
  // the count is 2 and not 1.
  EXPECT_EQ(ReplaceMacroList(d, {}), 2);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x10)->type, kAssignDefault);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x11)->type, kAssignDefault);
  EXPECT_TRUE(d.macros.empty());
}

TEST(KeyAssignment, ReplacingRefusesListsBeyondTheLimits) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(1, u"a", 1)};
  KeyAssignmentAt(d, 0, 0x10)->type = kAssignPlayMacro;
  KeyAssignmentAt(d, 0, 0x10)->value = 1;
  std::vector<MacroRecord> tooMany(101, MakeMacro(5, u"x", 0));
  // -1 means refused and differs from 0, which would mean that no entry had to be reset. The
  // limits are 100 macros and 2000 actions each, and both lists go one past them.
  EXPECT_EQ(ReplaceMacroList(d, tooMany), -1);
  EXPECT_EQ(ReplaceMacroList(d, {MakeMacro(1, u"x", 2001)}), -1);
  // A refused list leaves the old macros and the entries that name them as they were.
  EXPECT_EQ(d.macros.size(), 1u);
  EXPECT_EQ(KeyAssignmentAt(d, 0, 0x10)->type, kAssignPlayMacro);
}

}  // namespace
}  // namespace tarvolin
