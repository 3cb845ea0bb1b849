// The constant tables of the lighting model: effects with their options, the LED
// index of every key button, the default record and the default per-key maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/keys/key_lists.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_record.h"
#include "core/lighting/user_key_map.h"

namespace tarvolin {
namespace {

// Pins the constant tables and small conversions of the lighting model to values written out again
// here, so a changed row has to be changed in both places. Effects are looked up by id over the
// whole byte range, with this helper testing membership in short id lists. The LED rows are
// compared with the list of main key buttons, and the default key map is read through the same
// slot and mask functions that address single LEDs. The tables are read and not changed, so the
// tests need no order.
bool In(std::initializer_list<int> ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// The panel shows the speed slider and the direction choice for these effects;
// the effect table must agree with them row by row.
TEST(EffectTable, OptionsAgreeWithThePanelVisibilityRules) {
  const auto speedIds = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                         16, 17, 18, 19, 20, 22, 23, 26, 27, 28, 29};
  const auto directionIds = {5, 6, 7, 8, 14, 22, 27, 28};
  int rows = 0;
  for (int id = 0; id <= 255; ++id) {
    const EffectInfo* e = FindEffect(id);
    // Ids run from 1 to 29 with a gap at 24, plus 254, which makes 29 known effects. FindEffect
    // returns null for the others.
    const bool known = (id >= 1 && id <= 29 && id != 24) || id == 254;
    ASSERT_EQ(e != nullptr, known) << "effect " << id;
    if (!e) continue;
    ++rows;
    EXPECT_EQ(e->id, id);
    EXPECT_EQ(e->brightness, id != 21) << "effect " << id;
    EXPECT_EQ(e->speed, In(speedIds, id)) << "effect " << id;
    EXPECT_EQ(e->direction != DirectionKind::None, In(directionIds, id)) << "effect " << id;
    EXPECT_EQ(e->perKeyTools, id == kEffectUserKeys) << "effect " << id;
  }
  // The loop meets an id once at most, so a duplicate row, or one with an id outside 0 to 255,
  // makes the table larger than the count.
  EXPECT_EQ(rows, static_cast<int>(EffectTable().size()));
}

TEST(EffectTable, DirectionKinds) {
  EXPECT_EQ(FindEffect(7)->direction, DirectionKind::SpreadGather);
  EXPECT_EQ(FindEffect(14)->direction, DirectionKind::UpDown);
  // Together with 7 and 14 above, these six make up the eight effects that have a direction.
  for (int id : {5, 6, 8, 22, 27, 28}) EXPECT_EQ(FindEffect(id)->direction, DirectionKind::LeftRight) << id;
}

TEST(LedTable, IndicesOfControls) {
  struct Case {
    int control;
    std::optional<int> led;
  };
  // LED 0 and no LED are different answers: controls 1022, 1000 and 1140 give 0, while 1005, 1139
  // and control 0 give nullopt. A caller has to test the optional itself and not its number.
  const Case cases[] = {
      {1022, 0},   {1010, 8},   {1029, 1},   {1043, 137}, {1104, 137}, {1091, 112}, {1108, 112},
      {1087, 61},  {kFnControl, 61}, {1000, 0}, {1004, 0}, {1140, 0}, {1143, 0}, {1118, 164},
      {1199, 100}, {1102, 149}, {1107, 161}, {1090, 37},
      {1005, std::nullopt}, {1139, std::nullopt}, {1144, std::nullopt}, {1057, std::nullopt},
      {0, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(LedIndexOfControl(c.control), c.led) << "control " << c.control;
}

// Equal row counts, no repeated control and every main button found together make the match one to
// one. The loop also checks that a button's key code leads back to its control.
TEST(LedTable, EveryMainKeyButtonHasOneLed) {
  const auto rows = KeyButtonLeds();
  ASSERT_EQ(rows.size(), MainKeyButtons().size());
  std::set<int> controls;
  for (const auto& r : rows) controls.insert(r.control);
  EXPECT_EQ(controls.size(), rows.size());
  for (const auto& b : MainKeyButtons()) {
    EXPECT_TRUE(controls.count(b.controlId)) << "control " << b.controlId;
    EXPECT_EQ(ControlOfKeyCode(b.code), b.controlId);
  }
  EXPECT_EQ(ControlOfKeyCode(0x137), 1091);  // Print
  EXPECT_EQ(ControlOfKeyCode(0x047), 1108);  // keypad 7
  EXPECT_EQ(ControlOfKeyCode(0x15C), 1087);  // right Win
  EXPECT_EQ(ControlOfKeyCode(0x064), std::nullopt);
}

TEST(LedTable, SharedIndicesComeInKnownPairs) {
  // The multiset keeps repeats, so a count above 1 marks an index used by more than one button.
  // Controls 1091 and 1108, for instance, both have LED 112.
  std::multiset<int> leds;
  for (const auto& r : KeyButtonLeds()) leds.insert(r.led);
  std::set<int> shared;
  for (int led : leds)
    if (leds.count(led) > 1) shared.insert(led);
  // The six-key block shares with the keypad; Backspace with Num Lock.
  EXPECT_EQ(shared, (std::set<int>{112, 113, 114, 120, 121, 122, 128, 129, 130, 137}));
}

TEST(DefaultRecord, Bytes) {
  const auto& r = DefaultLightRecord();
  for (std::size_t i = 0; i < r.size(); ++i) {
    // Byte 0 is the effect, byte 1 the brightness and byte 2 the speed. Byte 32 is the highest
    // byte of the colour that starts at byte 30, which therefore reads as 0xFF0000.
    const int expected = i == 0 ? 1 : i == 1 ? 4 : i == 2 ? 1 : i == 32 ? 0xFF : 0;
    EXPECT_EQ(r[i], expected) << "byte " << i;
  }
}

TEST(DefaultUserKeyMap, KnownBytesAndOneKeySlots) {
  const auto& a = DefaultUserKeyMap();
  EXPECT_EQ(a[1], 0x08);
  EXPECT_EQ(a[16], 0x30);
  EXPECT_EQ(a[21], 0x04);   // slot 1 byte 0
  EXPECT_EQ(a[26], 0x0B);
  EXPECT_EQ(a[63], 0x30);   // slot 3 byte 0
  EXPECT_EQ(a[84], 0x27);   // slot 4 byte 0
  // Ten slots of 21 bytes end at byte 210; the rest of the area is padding and has to stay zero.
  for (std::size_t i = 210; i < kUserKeyMapAreaSize; ++i) EXPECT_EQ(a[i], 0) << i;
  // Slots 5..9 light the number-row keys 6, 7, 8, 9 and 0 and nothing else.
  const int leds[] = {49, 57, 65, 73, 81};
  for (int s = 5; s < kUserSlots; ++s) {
    for (int led = 0; led < kLedPositions; ++led) {
      // For slot 5 and LED 49 this looks at byte 5 * 21 + 6 = 111 and mask 0x02, since 49 = 6 * 8
      // + 1. Going through every LED position also catches a stray bit elsewhere in the slot.
      const bool lit = (a[SlotByteOffset(s, led)] & LedMask(led)) != 0;
      EXPECT_EQ(lit, led == leds[s - 5]) << "slot " << s << " led " << led;
    }
  }
}

TEST(Colour, WireOrderIsRedGreenBlue) {
  const std::array<std::uint8_t, 4> b{0x00, 0x11, 0x22, 0x33};
  EXPECT_EQ(ColourAt(b, 1), 0x332211u);
  // Offset 2 would need bytes 2 to 4 of a four-byte array, so the result is 0 and nothing is read.
  EXPECT_EQ(ColourAt(b, 2), 0u);  // the triple would run past the end
  EXPECT_EQ(ColourToBytes(0x00C08040), (ColourBytes{0x40, 0x80, 0xC0}));
  EXPECT_EQ(ColourAt(ColourToBytes(0x123456), 0), 0x123456u);
}

// Records lie back to back, 42 bytes per profile, so profile 2 starts at 84.
TEST(RecordOffset, OneRecordPerProfile) {
  EXPECT_EQ(RecordOffset(0), 0);
  EXPECT_EQ(RecordOffset(1), 42);
  EXPECT_EQ(RecordOffset(2), 84);
}

}  // namespace
}  // namespace tarvolin
