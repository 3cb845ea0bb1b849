// Decoding the selected profile's record into the mirror, and the effect list.
#include <gtest/gtest.h>

#include "core/lighting/led_table.h"
#include "core/lighting/light_state.h"

namespace tarvolin {
namespace {

// Exercises the decoding from raw keyboard bytes to the fields of the lighting mirror without any
// device. The tests place bytes directly into the info block, the records or the key maps of a
// LightState, run the decoder and look at the result. SelectedProfile picks the record and the key
// map, so it has to be set first. Earlier field values matter too, since some bytes outside their
// range leave a field as it was.
TEST(EffectList, NonZeroInfoBytesInOrder) {
  LightState s;
  const std::uint8_t list[] = {0x01, 0x02, 0x00, 0x05, 0xFE};
  std::copy(std::begin(list), std::end(list), s.info.bytes.begin() + kInfoEffectsOffset);
  // Byte 47 lies far behind the five bytes above, so the scan has to go on across zero bytes. The
  // entry index counts entries found and not byte positions, hence 4 for effect 29.
  s.info.bytes[47] = 0x1D;
  s.info.bytes[15] = 0x07;  // byte before the list is not part of it
  RebuildEffectList(s);
  EXPECT_EQ(s.effectList, (std::vector<EffectListEntry>{{0, 1}, {1, 2}, {2, 5}, {3, 254}, {4, 29}}));
  EXPECT_TRUE(EffectOffered(s, 254));
  EXPECT_TRUE(EffectOffered(s, 29));
  EXPECT_FALSE(EffectOffered(s, 7));
  // Zero marks an unused byte, so it is not an effect even though the list area is full of zeros.
  EXPECT_FALSE(EffectOffered(s, 0));
}

// Builds a record from pairs of byte index and value; bytes that are not listed stay 0.
std::array<std::uint8_t, kLightRecordSize> Record(std::initializer_list<std::pair<std::size_t, int>> bytes) {
  std::array<std::uint8_t, kLightRecordSize> r{};
  for (auto [i, v] : bytes) r[i] = static_cast<std::uint8_t>(v);
  return r;
}

TEST(Decode, FieldsOfTheSelectedProfile) {
  LightState s;
  s.SelectedProfile = 1;
  // A different effect in the record of profile 0, which would show up if the selection were
  // ignored.
  s.records[0] = Record({{0, 9}});
  // Colours are three bytes with the lowest first: 0x10, 0x20, 0x30 at bytes 5 to 7 give 0x302010.
  // Bytes 28 and 33 are the multicolour flags, where a non-zero value such as 5 counts as set.
  // Effect 2 in byte 0 is needed for byte 18 to be decoded.
  s.records[1] = Record({{0, 2}, {1, 3}, {2, 1}, {3, 4}, {4, 255}, {5, 0x10}, {6, 0x20}, {7, 0x30},
                         {9, 1}, {10, 2}, {11, 3}, {12, 0xAA}, {15, 2}, {16, 1}, {17, 3}, {18, 1}, {19, 1},
                         {25, 7}, {26, 8}, {27, 9}, {28, 5}, {30, 0xFF}, {33, 0}});
  DecodeSelectedRecord(s, DecodeScope::Full);
  EXPECT_EQ(s.effect, 2);
  EXPECT_EQ(s.brightness, 3);
  EXPECT_EQ(s.speed, 1);
  EXPECT_EQ(s.userSlot, 4);
  EXPECT_EQ(s.variant, 255);
  EXPECT_TRUE(s.variantSet);
  EXPECT_EQ(s.colourA, 0x302010u);
  EXPECT_EQ(s.colourB, 0x030201u);
  EXPECT_EQ(s.colourC, 0x0000AAu);
  EXPECT_EQ(s.reportRate, 2);
  EXPECT_EQ(s.tool, kToolErase);
  EXPECT_EQ(s.presetColour, 3);
  EXPECT_TRUE(s.effectOption);
  EXPECT_EQ(s.trigger, 1);
  EXPECT_EQ(s.colourD, 0x090807u);
  EXPECT_TRUE(s.colourDMulticolour);
  EXPECT_EQ(s.colourE, 0x0000FFu);
  EXPECT_FALSE(s.colourEMulticolour);
}

// Bytes outside their ranges: capped, taken as 0, or ignored.
TEST(Decode, OutOfRangeBytes) {
  struct Case {
    std::size_t byte;
    int value;
    // A pointer to member lets one loop set and check a different field for each row.
    int LightState::*field;
    // Differs from the expected value wherever the byte should be taken over, so a decoder that
    // skipped the field would fail. In the row with trigger 2 both are 1, because there the old
    // value has to survive.
    int previous;
    int expected;
  };
  // Three policies meet here. A report rate above 3 is capped at 3; tool, preset colour and user
  // slot fall back to 0; a trigger other than 0 or 1 is ignored. The rows at the limits, such as
  // slot 9 against slot 10, fix where each range ends.
  const Case cases[] = {
      {kRecReportRate, 7, &LightState::reportRate, 1, 3},
      {kRecReportRate, 3, &LightState::reportRate, 1, 3},
      {kRecReportRate, 255, &LightState::reportRate, 0, 3},
      {kRecTool, 5, &LightState::tool, 1, 0},
      {kRecTool, 1, &LightState::tool, 0, 1},
      {kRecPresetColour, 9, &LightState::presetColour, 2, 0},
      {kRecPresetColour, 4, &LightState::presetColour, 2, 0},
      {kRecPresetColour, 3, &LightState::presetColour, 0, 3},
      {kRecTrigger, 2, &LightState::trigger, 1, 1},
      {kRecTrigger, 0, &LightState::trigger, 1, 0},
      {kRecUserSlot, 10, &LightState::userSlot, 3, 0},
      {kRecUserSlot, 9, &LightState::userSlot, 3, 9},
  };
  for (const auto& c : cases) {
    LightState s;
    s.*c.field = c.previous;
    s.records[0][c.byte] = static_cast<std::uint8_t>(c.value);
    DecodeSelectedRecord(s, DecodeScope::Full);
    EXPECT_EQ(s.*c.field, c.expected) << "byte " << c.byte << " = " << c.value;
  }
}

TEST(Decode, EffectOptionOnlyForEffectTwoAndOnlyZeroOrOne) {
  struct Case {
    int effect;
    int byte18;
    bool previous;
    bool expected;
  };
  // With effect 2, byte values 0 and 1 set the option and 2 leaves it alone. With effect 3 the
  // byte is ignored, so both rows return the previous value.
  const Case cases[] = {{2, 1, false, true}, {2, 0, true, false}, {2, 2, true, true},
                        {3, 1, false, false}, {3, 0, true, true}};
  for (const auto& c : cases) {
    LightState s;
    s.effectOption = c.previous;
    s.records[0][kRecEffect] = static_cast<std::uint8_t>(c.effect);
    s.records[0][kRecEffectOption] = static_cast<std::uint8_t>(c.byte18);
    DecodeSelectedRecord(s, DecodeScope::Full);
    EXPECT_EQ(s.effectOption, c.expected) << c.effect << "/" << c.byte18;
  }
}

// Decodes the same record twice. The refresh takes effect and trigger but keeps report rate 2 and
// the erase tool; the full decode then overwrites both with the zeros in bytes 15 and 16.
TEST(Decode, RefreshLeavesReportRateAndToolAlone) {
  LightState s;
  s.reportRate = 2;
  s.tool = kToolErase;
  s.records[0] = Record({{0, 5}, {15, 0}, {16, 0}, {19, 1}});
  DecodeSelectedRecord(s, DecodeScope::Refresh);
  EXPECT_EQ(s.effect, 5);
  EXPECT_EQ(s.reportRate, 2);
  EXPECT_EQ(s.tool, kToolErase);
  EXPECT_EQ(s.trigger, 1);
  DecodeSelectedRecord(s, DecodeScope::Full);
  EXPECT_EQ(s.reportRate, 0);
  EXPECT_EQ(s.tool, kToolPaint);
}

TEST(LedLit, BitOfTheSelectedSlotAndProfile) {
  LightState s;
  s.SelectedProfile = 2;
  s.userSlot = 2;
  // A slot takes 21 bytes, so slot 2 starts at byte 42. LED 61 is bit 5 of byte 7 in the slot, as
  // 61 = 7 * 8 + 5, which gives the mask 0x20.
  s.keyMaps[2][42 + 7] = 0x20;  // LED 61 of slot 2
  EXPECT_TRUE(LedLit(s, 61));
  EXPECT_FALSE(LedLit(s, 60));
  EXPECT_FALSE(LedLit(s, 62));
  s.userSlot = 1;
  EXPECT_FALSE(LedLit(s, 61));
  s.userSlot = 2;
  s.SelectedProfile = 1;
  EXPECT_FALSE(LedLit(s, 61));
  // An index one past the last position, or a negative one, reads as unlit instead of reaching
  // outside the map.
  EXPECT_FALSE(LedLit(s, kLedPositions));
  EXPECT_FALSE(LedLit(s, -1));
}

}  // namespace
}  // namespace tarvolin
