// The lighting edits end to end: each one through the command protocol into the
// virtual keyboard, checked by the frames the keyboard received and by its memory
// afterwards.
#include <gtest/gtest.h>

#include <functional>

#include "core/lighting/effect_table.h"
#include "core/lighting/led_table.h"
#include "light_fixture.h"

namespace tarvolin {
namespace {

// Print and keypad 7 are different controls on one LED, number 112. G1 lies on LED 0, as Esc does.
constexpr int kPrint = 1091;
constexpr int kKeypad7 = 1108;
constexpr int kG1 = 1000;

using LightOps = LightKeyboardTest;

// One row per operation: the frames it sends (profile 1, record at 42) from the
// default record.
TEST_F(LightOps, OperationsSendTheirBytes) {
  // A row gives an operation and the complete frame list it must cause, begin and end frames
  // included. An empty list means the call succeeds without sending a frame.
  struct Case {
    const char* name;
    std::function<int(LightState&, DeviceLink&)> op;
    std::vector<Frame> frames;
  };
  // Offsets are absolute: the record of profile 1 starts at 42, so brightness is at 43 and speed
  // at 44. A slider position p is written as 4 - p. Colours go out low byte first, so 0x332211
  // becomes 0x11, 0x22, 0x33. Setting colour A, D or E first writes 0 to the byte that the
  // matching multicolour toggle sets to 1, and both writes share one begin and end pair.
  const Case cases[] = {
      {"effect 5", [](auto& s, auto& l) { return LightSetEffect(s, l, 5); }, Framed({Params(42, {5})})},
      {"effect 1 again", [](auto& s, auto& l) { return LightSetEffect(s, l, 1); }, Framed({Params(42, {1})})},
      {"brightness 2", [](auto& s, auto& l) { return LightSetBrightness(s, l, 2); }, Framed({Params(43, {2})})},
      {"brightness unchanged", [](auto& s, auto& l) { return LightSetBrightness(s, l, 4); }, {}},
      {"speed slider 0", [](auto& s, auto& l) { return LightSetSpeed(s, l, 0); }, Framed({Params(44, {4})})},
      {"speed slider 4", [](auto& s, auto& l) { return LightSetSpeed(s, l, 4); }, Framed({Params(44, {0})})},
      {"speed slider at current position", [](auto& s, auto& l) { return LightSetSpeed(s, l, 3); }, {}},
      {"user slot, panel closed", [](auto& s, auto& l) { return LightSetUserSlot(s, l, 2); }, {}},
      {"user slot, panel open",
       [](auto& s, auto& l) {
         // The slot change is accepted either way, but it reaches the keyboard just while the
         // panel is open, as the row before shows.
         s.panelOpen = true;
         return LightSetUserSlot(s, l, 2);
       },
       Framed({Params(45, {2})})},
      {"variant first", [](auto& s, auto& l) { return LightSetVariant(s, l, 255); }, Framed({Params(46, {255})})},
      {"multicolour on", [](auto& s, auto& l) { return LightToggleMulticolour(s, l); }, Framed({Params(46, {1})})},
      {"colour A", [](auto& s, auto& l) { return LightSetColourA(s, l, 0x332211); },
       Framed({Params(46, {0}), Params(47, {0x11, 0x22, 0x33})})},
      {"colour B", [](auto& s, auto& l) { return LightSetColourB(s, l, 0x0000FF); },
       Framed({Params(51, {0xFF, 0, 0})})},
      {"colour C", [](auto& s, auto& l) { return LightSetColourC(s, l, 0xABCDEF); },
       Framed({Params(54, {0xEF, 0xCD, 0xAB})})},
      {"report rate 3", [](auto& s, auto& l) { return LightSetReportRate(s, l, 3); }, Framed({Params(57, {3})})},
      {"tool erase", [](auto& s, auto& l) { return LightSetTool(s, l, 1); }, Framed({Params(58, {1})})},
      {"preset green", [](auto& s, auto& l) { return LightSetPresetColour(s, l, 2); }, Framed({Params(59, {2})})},
      {"trigger grid", [](auto& s, auto& l) { return LightSetTrigger(s, l, 1); }, Framed({Params(61, {1})})},
      {"trigger unchanged", [](auto& s, auto& l) { return LightSetTrigger(s, l, 0); }, {}},
      {"colour D", [](auto& s, auto& l) { return LightSetColourD(s, l, 0x030201); },
       Framed({Params(70, {0}), Params(67, {1, 2, 3})})},
      {"colour E", [](auto& s, auto& l) { return LightSetColourE(s, l, 0x060504); },
       Framed({Params(75, {0}), Params(72, {4, 5, 6})})},
      {"colour D multicolour", [](auto& s, auto& l) { return LightToggleColourD(s, l); }, Framed({Params(70, {1})})},
      {"colour E multicolour", [](auto& s, auto& l) { return LightToggleColourE(s, l); }, Framed({Params(75, {1})})},
      {"all keys on", [](auto& s, auto& l) { return LightSetAllKeys(s, l, true); },
       Framed({Bank(1, 0, std::vector<std::uint8_t>(21, 0xFF))})},
  };
  Start({1, 2, 5, 254}, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The operation changes this copy, so s_ keeps matching the default record that the end of the
    // loop puts back.
    LightState s = s_;  // each row starts from the mirror of the default record
    EXPECT_EQ(c.op(s, *link_), DEV_OK);
    // Taking the frames also empties the recorder, so the next row starts with none.
    const auto frames = Frames();
    EXPECT_EQ(frames, c.frames);
    // The keyboard now holds what the mirror holds.
    const auto memory = Memory();
    // Compares the full record, not merely the bytes in the expected frames, so a change made on
    // one side alone is caught. In rows that send nothing it shows that the mirror's record did
    // not move either.
    for (std::size_t i = 0; i < kLightRecordSize; ++i)
      EXPECT_EQ(memory.params[RecordOffset(1) + i], s.records[1][i]) << "record byte " << i;
    EXPECT_TRUE(std::equal(s.keyMaps[1].begin(), s.keyMaps[1].begin() + kUserKeyMapAreaSize,
                           memory.banks[1].begin()));
    // Put the keyboard back for the next row.
    keyboard_->Edit([](FirmwareMemory& m) {
      std::copy(DefaultLightRecord().begin(), DefaultLightRecord().end(), m.params.begin() + RecordOffset(1));
      // The default record is shorter than the record area. The bytes after it are cleared
      // separately, as Start does.
      std::fill_n(m.params.begin() + RecordOffset(1) + kDefaultRecordLength,
                  kLightRecordSize - kDefaultRecordLength, 0);
      m.banks[1].fill(0);
    });
  }
}

TEST_F(LightOps, MirrorFollowsEachEdit) {
  Start({1, 2, 5, 254}, 0);
  LightSetColourA(s_, *link_, 0x102030);
  EXPECT_EQ(s_.colourA, 0x102030u);
  // Choosing a plain colour A switches multicolour off, and the toggle below switches it on again.
  EXPECT_FALSE(s_.variantSet);
  LightToggleMulticolour(s_, *link_);
  EXPECT_TRUE(s_.variantSet);
  EXPECT_TRUE(s_.effectOption);
  LightSetColourD(s_, *link_, 0x0000FF);
  EXPECT_FALSE(s_.colourDMulticolour);
  LightToggleColourE(s_, *link_);
  EXPECT_TRUE(s_.colourEMulticolour);
  // A fresh read gives back what the edits stored.
  LightState fresh;
  // Reads into a new state, so the values compared below come from the keyboard and not from the
  // mirror the edits changed.
  ASSERT_EQ(LightReadAll(fresh, *link_), DEV_OK);
  EXPECT_EQ(fresh.colourA, s_.colourA);
  EXPECT_EQ(fresh.variantSet, s_.variantSet);
  EXPECT_EQ(fresh.colourD, s_.colourD);
  EXPECT_EQ(fresh.colourEMulticolour, s_.colourEMulticolour);
}

TEST_F(LightOps, SpeedSliderDragWritesEachNewValue) {
  Start({1, 3}, 0);
  // A stored speed of 0 is slider position 4. The edit bypasses the mirror, so the state has to be
  // read again before the drag.
  keyboard_->Edit([](FirmwareMemory& m) { m.params[kRecSpeed] = 0; });
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  Frames();
  // Position 4 equals the current one and sends nothing. Positions 3, 2, 1 and 0 then write 1, 2,
  // 3 and 4, which is why five steps give four writes.
  for (int position = 4; position >= 0; --position) LightSetSpeed(s_, *link_, position);
  std::vector<std::uint8_t> written;
  for (const auto& f : Frames())
    if (f.command == kCmdWriteParams) written.push_back(f.data[0]);
  EXPECT_EQ(written, (std::vector<std::uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(Param(kRecSpeed), 4);
}

TEST_F(LightOps, WithoutEffect254NoBankIsEverTouched) {
  Start({1, 2, 5}, 1);
  s_.effect = kEffectUserKeys;  // even a record that shows 254
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  EXPECT_EQ(LightToggleKey(s_, *link_, kEsc), LIGHT_REFUSED);
  EXPECT_EQ(LightSetAllKeys(s_, *link_, true), LIGHT_REFUSED);
  // Reset still succeeds here: it restores the record and leaves out the key maps.
  EXPECT_EQ(LightResetDefault(s_, *link_), DEV_OK);
  // Start discarded its own frames, so this list covers each call in the test, bank reads as well
  // as writes.
  EXPECT_FALSE(HasBankTraffic(Frames()));
}

TEST_F(LightOps, PaintFnInSlot2OfProfile1) {
  Start({1, 254}, 1);
  s_.effect = kEffectUserKeys;
  s_.userSlot = 2;
  s_.tool = kToolPaint;
  ASSERT_EQ(LightToggleKey(s_, *link_, kFnControl), DEV_OK);
  // Slot 2 starts at 2 * 21 = 42. Fn is LED 61, byte 7 and bit 5 of the map, which gives offset 49
  // and value 0x20. One key costs a single byte between begin and end.
  EXPECT_EQ(Frames(), Framed({Bank(1, 49, {0x20})}));
  EXPECT_EQ(Memory().banks[1][49], 0x20);
  EXPECT_TRUE(LightIsLit(s_, kFnControl));
  EXPECT_TRUE(LightIsLit(s_, 1087));  // right Win shares LED 61
}

TEST_F(LightOps, PrintAndKeypad7ShareOneLed) {
  Start({1, 254}, 0);
  s_.effect = kEffectUserKeys;
  ASSERT_FALSE(LightIsLit(s_, kKeypad7));
  ASSERT_EQ(LightToggleKey(s_, *link_, kPrint), DEV_OK);
  EXPECT_TRUE(LightIsLit(s_, kKeypad7));
  // LED 112 is bit 0 of byte 14.
  EXPECT_EQ(Memory().banks[0][112 / 8], 0x01);
  s_.tool = kToolErase;
  // Erasing through the other control clears the shared LED, so Print goes dark too.
  ASSERT_EQ(LightToggleKey(s_, *link_, kKeypad7), DEV_OK);
  EXPECT_FALSE(LightIsLit(s_, kPrint));
  EXPECT_EQ(Memory().banks[0][112 / 8], 0x00);
}

TEST_F(LightOps, ErasingAnUnlitKeyStillSendsTheByte) {
  Start({1, 254}, 0);
  // Slot 3 starts at 63, so this is byte 64. It holds LEDs 8 to 15, with LED 15 in the top bit.
  keyboard_->Edit([](FirmwareMemory& m) { m.banks[0][21 * 3 + 1] = 0x80; });  // LED 15 in slot 3
  // A key write sends a whole byte of eight LEDs, built from the mirror. Without this read the
  // mirror would not know about LED 15, and the write would switch it off.
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  Frames();
  s_.effect = kEffectUserKeys;
  s_.userSlot = 3;
  s_.tool = kToolErase;
  ASSERT_EQ(LightToggleKey(s_, *link_, 1010), DEV_OK);  // F1, LED 8: unlit
  // F1 is bit 0 of that byte and already clear, so the value sent is the unchanged 0x80.
  EXPECT_EQ(Frames(), Framed({Bank(0, 64, {0x80})}));
}

TEST_F(LightOps, GKeysUseLedZero) {
  Start({1, 254}, 0);
  s_.effect = kEffectUserKeys;
  ASSERT_EQ(LightToggleKey(s_, *link_, kG1), DEV_OK);
  EXPECT_EQ(Frames(), Framed({Bank(0, 0, {0x01})}));
  // Esc was never painted. It counts as lit because it shares LED 0 with G1.
  EXPECT_TRUE(LightIsLit(s_, kEsc));
}

TEST_F(LightOps, ToggleKeyNeedsEffect254Selected) {
  Start({1, 254}, 0);
  // The keyboard offers 254 but another effect is selected, and that alone is enough for a
  // refusal. Below, the effect is right and the control id is the reason.
  s_.effect = 1;
  EXPECT_EQ(LightToggleKey(s_, *link_, kEsc), LIGHT_REFUSED);
  s_.effect = kEffectUserKeys;
  EXPECT_EQ(LightToggleKey(s_, *link_, 4242), LIGHT_REFUSED);  // not a key button
  EXPECT_TRUE(Frames().empty());
}

TEST_F(LightOps, DefaultResetOnProfile2) {
  Start({1, 5, 254}, 2);
  keyboard_->Edit([](FirmwareMemory& m) {
    // Fill patterns that differ from the defaults make it visible which bytes the reset writes and
    // which it leaves.
    std::fill_n(m.params.begin() + 84, kLightRecordSize, 0xAA);
    m.banks[2].fill(0x77);
  });
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  Frames();
  ASSERT_EQ(LightResetDefault(s_, *link_), DEV_OK);
  const auto frames = Frames();
  const auto& area = DefaultUserKeyMap();
  // The key map area is 216 bytes and goes out as four pieces of 54, starting at 0, 54, 108 and
  // 162.
  auto chunk = [&](std::size_t o) { return std::vector<std::uint8_t>(area.begin() + o, area.begin() + o + 54); };
  // The order is part of the check: effect 1 is selected first, then the key maps are written,
  // then the full default record. Each of the three steps has its own begin and end frames.
  std::vector<Frame> expected = Framed({Params(84, {1})});
  const auto banks = Framed({Bank(2, 0, chunk(0)), Bank(2, 54, chunk(54)), Bank(2, 108, chunk(108)),
                             Bank(2, 162, chunk(162))});
  expected.insert(expected.end(), banks.begin(), banks.end());
  const auto record = Framed({Params(84, std::vector<std::uint8_t>(DefaultLightRecord().begin(),
                                                                   DefaultLightRecord().end()))});
  expected.insert(expected.end(), record.begin(), record.end());
  EXPECT_EQ(frames, expected);

  const auto m = Memory();
  for (std::size_t i = 0; i < kDefaultRecordLength; ++i) EXPECT_EQ(m.params[84 + i], DefaultLightRecord()[i]) << i;
  // Reset writes just the length of the default record, so the tail of the record area keeps its
  // old bytes.
  for (std::size_t i = kDefaultRecordLength; i < kLightRecordSize; ++i) EXPECT_EQ(m.params[84 + i], 0xAA) << i;
  EXPECT_TRUE(std::equal(area.begin(), area.end(), m.banks[2].begin()));
  EXPECT_EQ(m.banks[2][216], 0x77);  // past the area: untouched
  EXPECT_EQ(m.params[42], 1);        // other profiles untouched (their default record)
  EXPECT_EQ(s_.effect, 1);
  EXPECT_EQ(s_.brightness, 4);
  EXPECT_EQ(s_.speed, 1);
  EXPECT_EQ(s_.userSlot, 0);
  // The low byte is red, so this value is pure blue, the colour the command line writes as 0000ff.
  EXPECT_EQ(s_.colourE, 0xFF0000u);
  EXPECT_EQ(s_.colourA, 0u);
  EXPECT_FALSE(s_.colourDMulticolour);
  // Slot 0 of the default maps lights W, A, S and D.
  for (int control : {1045, 1058, 1059, 1060}) EXPECT_TRUE(LightIsLit(s_, control)) << control;
  EXPECT_FALSE(LightIsLit(s_, kEsc));
}

TEST_F(LightOps, DisconnectedEditsChangeOnlyTheMirror) {
  Start({1, 254}, 0);
  keyboard_->Unplug();
  link_->SetConnected(false);
  // The result reports that the keyboard did not answer, yet the mirror keeps the new value. After
  // such a result the two differ until the state is read again or the edit is repeated.
  EXPECT_EQ(LightSetBrightness(s_, *link_, 1), DEV_NO_REPLY);
  EXPECT_EQ(s_.brightness, 1);
  keyboard_->Plug();
  // Plugging the keyboard back in does not send the missed edit, so the default 4 is still there.
  EXPECT_EQ(Param(kRecBrightness), 4);
}

TEST_F(LightOps, BadArgumentsAreRefusedAndSendNothing) {
  Start({1, 254}, 0);
  // Kept to show that a refused call leaves the mirror as it was.
  const LightState before = s_;
  // Effect 24 is refused because this keyboard offers 1 and 254. Most values that follow lie just
  // outside their range: brightness ends at 4, slots at 9, colours at 24 bits.
  EXPECT_EQ(LightSetEffect(s_, *link_, 24), LIGHT_REFUSED);
  EXPECT_EQ(LightSetEffect(s_, *link_, 0), LIGHT_REFUSED);
  EXPECT_EQ(LightSetBrightness(s_, *link_, 5), LIGHT_REFUSED);
  EXPECT_EQ(LightSetSpeed(s_, *link_, -1), LIGHT_REFUSED);
  EXPECT_EQ(LightSetUserSlot(s_, *link_, 10), LIGHT_REFUSED);
  EXPECT_EQ(LightSetVariant(s_, *link_, 1), LIGHT_REFUSED);
  EXPECT_EQ(LightSetColourA(s_, *link_, 0x1000000), LIGHT_REFUSED);
  EXPECT_EQ(LightSetReportRate(s_, *link_, 4), LIGHT_REFUSED);
  EXPECT_EQ(LightSetTool(s_, *link_, 2), LIGHT_REFUSED);
  EXPECT_EQ(LightSetPresetColour(s_, *link_, 4), LIGHT_REFUSED);
  EXPECT_EQ(LightSetTrigger(s_, *link_, 2), LIGHT_REFUSED);
  // Profiles run from 0 to 2. With a number beyond that, reading, editing and resetting must each
  // refuse instead of using it as an index.
  s_.SelectedProfile = 3;
  EXPECT_EQ(LightReadAll(s_, *link_), LIGHT_REFUSED);
  EXPECT_EQ(LightSetEffect(s_, *link_, 1), LIGHT_REFUSED);
  EXPECT_EQ(LightResetDefault(s_, *link_), LIGHT_REFUSED);
  // Frames pile up until they are fetched, so this one check covers the refused calls above.
  EXPECT_TRUE(Frames().empty());
  s_.SelectedProfile = before.SelectedProfile;
  EXPECT_EQ(s_.brightness, before.brightness);
  EXPECT_EQ(s_.records, before.records);
}

}  // namespace
}  // namespace tarvolin
