// Macro records: their 16512-byte form and the limits of the list.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/macro_record.h"

namespace tarvolin {
namespace {

// The shared record of these tests. Its values are picked to show up in the bytes: the check mark
// is not ASCII, 40000 needs two bytes, and the keys 0x162 and 0x171 do not fit in one.
MacroRecord Sample() {
  MacroRecord m;
  m.name = u"Combo ✓";
  m.cycles = 42;
  m.isNew = 1;
  m.id = 17;
  m.actions = {{40000, 0x02A, kMacroPress}, {15, 0x162, kMacroRelease}, {0, 0x171, kMacroPress}};
  return m;
}

TEST(MacroRecord, FileFormBytes) {
  // Filled with 0xEE so that every zero found below must have been written by the encoder, not
  // left over from the buffer.
  std::vector<std::uint8_t> bytes(kMacroRecordSize, 0xEE);
  ASSERT_TRUE(EncodeMacroRecord(Sample(), bytes));
  EXPECT_EQ(*GetU16LE(bytes, 0), u'C');
  // The check mark is the seventh UTF-16 unit, index 6, so it sits at byte 12, low byte first.
  EXPECT_EQ(*GetU16LE(bytes, 12), 0x2713);
  EXPECT_EQ(*GetU16LE(bytes, 14), 0);  // terminator
  EXPECT_EQ(bytes[499], 0);            // the rest of the name field is zero
  EXPECT_EQ(bytes[500], 42);
  EXPECT_EQ(bytes[501], 0);
  EXPECT_EQ(*GetU16LE(bytes, 502), 1);
  EXPECT_EQ(*GetU16LE(bytes, 504), 0);
  EXPECT_EQ(*GetU16LE(bytes, 506), 17);
  EXPECT_EQ(*GetU16LE(bytes, 508), 3);
  EXPECT_EQ(*GetU16LE(bytes, 510), 0);
  const std::vector<std::uint8_t> firstAction(bytes.begin() + 512, bytes.begin() + 520);
  // An action takes 8 bytes: a 32-bit delay, a 16-bit key, then the kind. 40000 is 0x9C40, stored
  // as 40 9C 00 00.
  EXPECT_EQ(firstAction, (std::vector<std::uint8_t>{0x40, 0x9C, 0x00, 0x00, 0x2A, 0x00, 0x00, 0x00}));
  const std::vector<std::uint8_t> second(bytes.begin() + 520, bytes.begin() + 528);
  EXPECT_EQ(second, (std::vector<std::uint8_t>{0x0F, 0x00, 0x00, 0x00, 0x62, 0x01, 0x01, 0x00}));
  // Three actions of 8 bytes from 512 end at 536, the first unused slot.
  EXPECT_EQ(bytes[536], 0);  // unused action slots are zero
  EXPECT_EQ(bytes.back(), 0);
  EXPECT_EQ(DecodeMacroRecord(bytes), Sample());
}

TEST(MacroRecord, LimitsOnEncodeAndDecode) {
  std::vector<std::uint8_t> bytes(kMacroRecordSize);
  MacroRecord m = Sample();
  // 2000 actions fill the record exactly: 512 + 2000 * 8 = 16512.
  m.actions.assign(2000, {10, 0x1E, kMacroPress});
  ASSERT_TRUE(EncodeMacroRecord(m, bytes));
  EXPECT_EQ(DecodeMacroRecord(bytes), m);
  m.actions.push_back({});
  EXPECT_FALSE(EncodeMacroRecord(m, bytes));
  m = Sample();
  // The name field has 500 bytes, 250 units, and one of them is the terminator, so 250 letters are
  // one too many.
  m.name.assign(250, u'a');
  EXPECT_FALSE(EncodeMacroRecord(m, bytes));
  std::vector<std::uint8_t> wrongSize(kMacroRecordSize - 1);
  EXPECT_FALSE(EncodeMacroRecord(Sample(), wrongSize));
  EXPECT_FALSE(DecodeMacroRecord(wrongSize));

  // Only the count changes here. A decoder that believed 2001 would read 8 bytes past the end.
  PutU16LE(bytes, kMacroActionCountOffset, 2001);
  EXPECT_FALSE(DecodeMacroRecord(bytes));
}

// A file may hold any 32-bit delay; the keyboard plays at most 40000 ms, and a
// larger value must not reach its 12-bit field to wrap there.
TEST(MacroRecord, FileDelaysAboveTheMaximumAreClamped) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 0}, {15, 15}, {40000, 40000}, {40001, 40000}, {40950, 40000}, {50000, 40000}, {0xFFFFFFFF, 40000},
  };
  std::vector<std::uint8_t> bytes(kMacroRecordSize);
  ASSERT_TRUE(EncodeMacroRecord(Sample(), bytes));
  for (const auto& [inFile, decoded] : cases) {
    // Byte 520 is patched directly, since the sample only carries delays within the limit.
    PutU32LE(bytes, kMacroActionsOffset + kMacroActionSize, inFile);  // the second action's delay
    const auto m = DecodeMacroRecord(bytes);
    ASSERT_TRUE(m) << inFile;
    EXPECT_EQ(m->actions[1].delay, decoded) << inFile;
    EXPECT_EQ(m->actions[0].delay, 40000u) << inFile;
  }
}

TEST(MacroRecord, NewRecordTakesTheSmallestFreeIdentifier) {
  std::vector<MacroRecord> list;
  EXPECT_EQ(NewMacroRecord(u"a", list).id, 1);
  for (std::uint16_t id : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{4}}) list.push_back(MacroRecord{u"", 1, 0, id, {}});
  // With 1, 2 and 4 taken the gap at 3 is used, not 5. The 300-letter name is cut to 249 rather
  // than refused.
  const MacroRecord m = NewMacroRecord(std::u16string(300, u'n'), list);
  EXPECT_EQ(m.id, 3);
  EXPECT_EQ(m.isNew, 1);
  EXPECT_EQ(m.cycles, 1);
  EXPECT_TRUE(m.actions.empty());
  EXPECT_EQ(m.name.size(), 249u);
  // The length 5 is needed, or the string would already end at the inner null; the cut has to
  // happen in CutMacroName.
  EXPECT_EQ(CutMacroName(std::u16string(u"ab\0cd", 5)), u"ab");
  list.clear();
  for (std::uint16_t id = 1; id <= 100; ++id) list.push_back(MacroRecord{u"", 1, 0, id, {}});
  // Zero means that no identifier is free, so it can never name a record.
  EXPECT_EQ(SmallestFreeMacroId(list), 0);
  // Entry 57 held identifier 58, which becomes free again.
  list[57].id = 0;  // identifiers outside 1..100 do not count as used
  EXPECT_EQ(SmallestFreeMacroId(list), 58);
}

TEST(MacroRecord, TypedValuesFollowTheLimits) {
  // The result stays within 1..255, as the file keeps the cycles in one byte.
  for (auto [typed, cycles] : {std::pair{-5LL, 1}, {0LL, 1}, {1LL, 1}, {255LL, 255}, {256LL, 255}, {300LL, 255}}) {
    EXPECT_EQ(ClampMacroCycles(typed), cycles) << typed;
  }
  struct DelayCase {
    unsigned long long typed;
    std::uint32_t delay;
    bool over;
  };
  // Typed delays are rounded down to a multiple of 10, but the limit is tested on the typed
  // number: 40009 gives 40000 and still counts as over.
  for (const auto& c : {DelayCase{1234, 1230, false}, DelayCase{40000, 40000, false}, DelayCase{40009, 40000, true},
                        DelayCase{70000, 40000, true}, DelayCase{9, 0, false}, DelayCase{~0ULL, 40000, true}}) {
    const MacroDelay d = NormaliseMacroDelay(c.typed);
    EXPECT_EQ(d.delay, c.delay) << c.typed;
    EXPECT_EQ(d.overMaximum, c.over) << c.typed;
  }
  MacroRecord m;
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(AppendMacroAction(m, {10, 0x1E, kMacroPress}));
  EXPECT_FALSE(AppendMacroAction(m, {10, 0x1F, kMacroPress}));
  EXPECT_EQ(m.actions.size(), 2000u);
  // The refused action had key 0x1F, so finding 0x1E last shows that nothing was replaced.
  EXPECT_EQ(m.actions.back().key, 0x1E);
}

TEST(MacroRecord, ListValidity) {
  // The copies all share identifier 17, so repeated identifiers do not make a list invalid; its
  // length and the action counts do.
  std::vector<MacroRecord> list(100, Sample());
  EXPECT_TRUE(IsValidMacroList(list));
  list.push_back(Sample());
  EXPECT_FALSE(IsValidMacroList(list));
  list.resize(1);
  list[0].actions.resize(2001);
  EXPECT_FALSE(IsValidMacroList(list));
}

}  // namespace
}  // namespace tarvolin
