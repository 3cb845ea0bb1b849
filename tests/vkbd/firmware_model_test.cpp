/*
 * Drives FirmwareModel directly, one request frame at a time, and checks the reply, the changed
 * flag and the memory behind them. An outcome's reply carries the status in byte 7 and the data
 * from byte 8, while Snapshot gives the memory to compare with. Each test builds its own model
 * from factory memory, so no state passes between tests. The last two tests leave the model out
 * and check MakeFactoryMemory, which supplies that starting memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/common/hex.h"
#include "frame_builder.h"
#include "vkbd/firmware_model.h"

namespace tarvolin::vkbd {
namespace {

using test::Frame64;
using test::HandFrame;
using test::Pattern;

// A failure is recorded here and a default-constructed memory returned, so an empty optional is
// never dereferenced.
FirmwareMemory Factory(FactoryOptions options = {}) {
  std::string error;
  auto m = MakeFactoryMemory(options, &error);
  EXPECT_TRUE(m.has_value()) << error;
  return m.value_or(FirmwareMemory{});
}

// The data starts behind the 8 header bytes, so n must not exceed 56 in a 64-byte report.
std::vector<std::uint8_t> ReplyData(const Report& r, std::size_t n) {
  return {r.begin() + 8, r.begin() + 8 + static_cast<std::ptrdiff_t>(n)};
}

TEST(FirmwareModel, BeginFrameFromKnownBytes) {
  FirmwareModel model(Factory());
  Frame64 begin{};
  begin[0] = 0x04;
  // Byte 3 is the only non-zero byte in the summed range, so the checksum is 1 and its low byte
  // goes here.
  begin[1] = 0x01;
  begin[3] = 0x01;  // 04 01 00 01 00 00 00 00, then 56 zeros
  EXPECT_EQ(begin, HandFrame(1, 0, 0));
  auto out = model.HandleFrame(begin);
  ASSERT_TRUE(out.reply);
  EXPECT_EQ((*out.reply)[7], kStatusOk);
  EXPECT_TRUE(model.InSession());
  out = model.HandleFrame(HandFrame(2, 0, 0));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ((*out.reply)[7], kStatusOk);
  EXPECT_FALSE(model.InSession());
}

TEST(FirmwareModel, ReadInfoFromKnownBytes) {
  FirmwareModel model(Factory());
  Frame64 read{};
  // The checksum is command plus length, 0x03 + 0x30 = 0x33, since the other summed bytes are
  // zero.
  const std::uint8_t head[] = {0x04, 0x33, 0x00, 0x03, 0x30, 0x00, 0x00, 0x00};
  std::copy(std::begin(head), std::end(head), read.begin());
  EXPECT_EQ(read, HandFrame(3, 48, 0));
  auto out = model.HandleFrame(read);
  ASSERT_TRUE(out.reply);
  const Report& r = *out.reply;
  EXPECT_EQ(r[0], 4);
  EXPECT_EQ(r[7], kStatusOk);
  EXPECT_EQ(ToHex(ReplyData(r, 48)),
            "451dd75a000100000000003f00000000"
            "0102030405060708090a0b0c0d0e0f1011121314151617191a1b1c1dfe000000");
  // Behind the 48 requested bytes the reply carries zeros.
  EXPECT_TRUE(std::all_of(r.begin() + 56, r.end(), [](std::uint8_t b) { return b == 0; }));
  // The reply's own checksum follows the request rule and the header is echoed.
  unsigned sum = 0;
  // The sum starts at byte 3, so it covers the status in byte 7 as well as the data.
  for (std::size_t i = 3; i < 64; ++i) sum += r[i];
  EXPECT_EQ(r[1] | (r[2] << 8), static_cast<int>(sum & 0xFFFF));
  EXPECT_EQ(r[3], 3);
  EXPECT_EQ(r[4], 48);
}

TEST(FirmwareModel, KeyPageTwoWrittenInTenFramesAndReadBack) {
  FirmwareModel model(Factory());
  const auto page = Pattern(512, 3);
  for (std::uint16_t o = 0; o < 512; o += 56) {
    // 512 bytes are nine frames of 56 and a last one of 8: at o = 504, 504 + 56 passes the end, so
    // len is 512 - 504 = 8.
    const std::uint8_t len = static_cast<std::uint8_t>(o + 56 < 512 ? 56 : 512 - o);
    std::vector<std::uint8_t> chunk(page.begin() + o, page.begin() + o + len);
    auto out = model.HandleFrame(HandFrame(8, len, static_cast<std::uint16_t>(1024 + o), chunk));
    ASSERT_TRUE(out.reply);
    ASSERT_EQ((*out.reply)[7], kStatusOk) << "offset " << 1024 + o;
  }
  const FirmwareMemory m = model.Snapshot();
  // Offset 1024 is 2 * 512, the start of page 2. The other two pages must still hold the default,
  // which shows that no chunk landed in a neighbour.
  EXPECT_TRUE(std::equal(page.begin(), page.end(), m.pages[2].begin()));
  EXPECT_EQ(m.pages[0], DefaultKeyPage());
  EXPECT_EQ(m.pages[1], DefaultKeyPage());

  // Reads back with command 7 in the same chunks, so the read path is checked against the pattern
  // and not only against the snapshot.
  std::vector<std::uint8_t> back(512);
  for (std::uint16_t o = 0; o < 512; o += 56) {
    const std::uint8_t len = static_cast<std::uint8_t>(o + 56 < 512 ? 56 : 512 - o);
    auto out = model.HandleFrame(HandFrame(7, len, static_cast<std::uint16_t>(1024 + o)));
    ASSERT_TRUE(out.reply);
    const auto data = ReplyData(*out.reply, len);
    std::copy(data.begin(), data.end(), back.begin() + o);
  }
  EXPECT_EQ(back, page);
}

TEST(FirmwareModel, StreamOf57BytesAsTwoFrames) {
  FirmwareModel model(Factory());
  // The last byte is (56 * 7 + 9) & 0xFF = 145. As it is not zero, losing the one-byte second
  // frame would show in the macro area.
  const auto stream = Pattern(57, 9);
  auto a = model.HandleFrame(HandFrame(10, 56, 0, {stream.begin(), stream.begin() + 56}));
  auto b = model.HandleFrame(HandFrame(10, 1, 56, {stream[56]}));
  ASSERT_TRUE(a.reply && b.reply);
  EXPECT_EQ((*a.reply)[7], kStatusOk);
  EXPECT_EQ((*b.reply)[7], kStatusOk);
  EXPECT_TRUE(a.changed);
  const auto m = model.Snapshot();
  EXPECT_TRUE(std::equal(stream.begin(), stream.end(), m.macroArea.begin()));
  EXPECT_EQ(m.macroArea[57], 0);
  auto r = model.HandleFrame(HandFrame(9, 1, 56));
  ASSERT_TRUE(r.reply);
  EXPECT_EQ((*r.reply)[8], stream[56]);
}

TEST(FirmwareModel, ReadsEveryArea) {
  FirmwareModel model(Factory());
  const auto m = model.Snapshot();
  struct Case {
    std::uint8_t command;
    std::uint16_t offset;
    std::uint8_t length;
    std::vector<std::uint8_t> expected;
  };
  // Offsets are flat across an area: banks lie 256 apart, so 2 * 256 + 21 is byte 21 of bank 2,
  // and pages lie 512 apart, so 512 + 504 is the last 8 bytes of page 1. The 27 bytes at 324 of
  // the default page are positions 108 to 116, three bytes each.
  const Case cases[] = {
      {5, 42, 35, {m.params.begin() + 42, m.params.begin() + 77}},
      {15, 324, 27, {m.defaultPage.begin() + 324, m.defaultPage.begin() + 351}},
      {16, 2 * 256 + 21, 21, {m.banks[2].begin() + 21, m.banks[2].begin() + 42}},
      {7, 512 + 504, 8, {m.pages[1].begin() + 504, m.pages[1].end()}},
      {9, 8000, 56, {m.macroArea.begin() + 8000, m.macroArea.begin() + 8056}},
  };
  for (const auto& c : cases) {
    auto out = model.HandleFrame(HandFrame(c.command, c.length, c.offset));
    ASSERT_TRUE(out.reply);
    EXPECT_EQ((*out.reply)[7], kStatusOk) << int(c.command);
    EXPECT_EQ(ReplyData(*out.reply, c.length), c.expected) << int(c.command);
    EXPECT_FALSE(out.changed);
  }
}

TEST(FirmwareModel, BadFramesAnsweredWithErrorAndMemoryUntouched) {
  // Flipping one bit of the stored checksum leaves the rest of the frame valid, so the checksum
  // alone can cause the error.
  Frame64 badSum = HandFrame(6, 1, 0, {9});
  badSum[1] ^= 1;
  Frame64 badId = HandFrame(6, 1, 0, {9});
  // Byte 0 lies outside the summed range, so the checksum still matches and only the report id is
  // wrong.
  badId[0] = 5;
  struct Case {
    const char* name;
    Frame64 frame;
    std::uint8_t status;
  };
  // Status 0xFF answers a frame that is malformed or has an unknown command; 0xFE answers a
  // well-formed one whose range or value is refused. The ranges are chosen to pass an end: 500 +
  // 56 = 556 crosses a 512-byte page, 250 + 10 = 260 crosses a 256-byte bank, and 8009 + 56 = 8065
  // is one byte more than the macro area holds.
  const Case cases[] = {
      {"checksum", badSum, 0xFF},
      {"report id", badId, 0xFF},
      {"length 57", HandFrame(6, 57, 0, Pattern(56, 1)), 0xFF},
      {"unknown command", HandFrame(0x20, 0, 0), 0xFF},
      {"params past end", HandFrame(6, 10, 250, Pattern(10, 1)), 0xFE},
      {"page 3", HandFrame(8, 56, 1536, Pattern(56, 1)), 0xFE},
      {"page crossing", HandFrame(8, 56, 500, Pattern(56, 1)), 0xFE},
      {"bank 3", HandFrame(17, 4, 3 * 256, Pattern(4, 1)), 0xFE},
      {"bank crossing", HandFrame(17, 10, 250, Pattern(10, 1)), 0xFE},
      {"macro past capacity", HandFrame(10, 56, 8064 - 55, Pattern(56, 1)), 0xFE},
      {"info past end", HandFrame(4, 1, 48, {0}), 0xFE},
      {"active profile 3", HandFrame(4, 1, 10, {3}), 0xFE},
      {"read past default page", HandFrame(15, 8, 508), 0xFE},
      {"read info past end", HandFrame(3, 49 - 1, 1), 0xFE},
  };
  // One model serves all cases, and the memory is compared after each, so a stray write is
  // reported under the name of the case that made it.
  FirmwareModel model(Factory());
  const FirmwareMemory before = model.Snapshot();
  for (const auto& c : cases) {
    auto out = model.HandleFrame(c.frame);
    ASSERT_TRUE(out.reply) << c.name;
    EXPECT_EQ((*out.reply)[7], c.status) << c.name;
    EXPECT_FALSE(out.changed) << c.name;
    EXPECT_EQ(model.Snapshot(), before) << c.name;
  }
}

TEST(FirmwareModel, InfoWriteTakesOnlyTheActiveProfile) {
  FirmwareModel model(Factory());
  const FirmwareMemory before = model.Snapshot();
  std::vector<std::uint8_t> block(before.info.begin(), before.info.end());
  block[10] = 2;
  block[11] = 0x01;  // capacity is the hardware's
  block[0] = 0x99;   // so is the identity
  // The write is accepted with status OK although it also carries different values for bytes 0 and
  // 11; those are dropped without an error.
  auto out = model.HandleFrame(HandFrame(4, 48, 0, block));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ((*out.reply)[7], kStatusOk);
  EXPECT_TRUE(out.changed);
  FirmwareMemory expected = before;
  expected.info[10] = 2;
  EXPECT_EQ(model.Snapshot(), expected);
  // Writing the same block again changes nothing.
  block[10] = 2;
  // The changed flag tells whether the memory differs afterwards, not whether a write was
  // accepted.
  EXPECT_FALSE(model.HandleFrame(HandFrame(4, 48, 0, block)).changed);
}

TEST(FirmwareModel, BootCommandSilencesUntilPowerCycle) {
  FirmwareModel model(Factory());
  Frame64 boot{};
  boot[0] = 4;
  boot[3] = 0xEE;
  // A summed checksum would be 0xEE + 0xEE = 0x1DC, so this frame would fail the usual check, yet
  // it must be obeyed.
  boot[4] = 0xEE;  // bytes 1-2 stay 0: no checksum
  const FrameOutcome booted = model.HandleFrame(boot);
  EXPECT_FALSE(booted.reply);
  EXPECT_TRUE(booted.changed);  // saved with the memory, for other programs on the state file
  EXPECT_TRUE(model.InBootLoader());
  EXPECT_TRUE(model.Snapshot().bootLoader);
  EXPECT_FALSE(model.HandleFrame(HandFrame(3, 48, 0)).reply);
  // In the boot loader a valid write is ignored as well, not just left unanswered.
  EXPECT_FALSE(model.HandleFrame(HandFrame(6, 1, 0, {7})).changed);
  EXPECT_TRUE(model.PowerCycle());
  EXPECT_FALSE(model.InBootLoader());
  EXPECT_FALSE(model.PowerCycle());  // nothing left to change
  auto out = model.HandleFrame(HandFrame(3, 48, 0));
  ASSERT_TRUE(out.reply);
  EXPECT_EQ((*out.reply)[7], kStatusOk);
}

// No begin frame is sent first, so these commands are answered outside a session too.
TEST(FirmwareModel, ControlCommandsAnswerOk) {
  FirmwareModel model(Factory());
  for (std::uint8_t c : {std::uint8_t{11}, std::uint8_t{12}, std::uint8_t{13}, std::uint8_t{14}}) {
    auto out = model.HandleFrame(HandFrame(c, 0, 0));
    ASSERT_TRUE(out.reply);
    EXPECT_EQ((*out.reply)[7], kStatusOk) << int(c);
  }
}

TEST(FirmwareModel, EditKeepsInvariants) {
  FirmwareModel model(Factory());
  EXPECT_TRUE(model.Edit([](FirmwareMemory& m) { m.params[3] = 7; }));
  EXPECT_EQ(model.Snapshot().params[3], 7);
  // An edit that breaks a rule is refused as a whole: the macro area must keep its size and the
  // active profile must stay within 0 to 2. The size check at the end shows that the resized copy
  // was not kept.
  EXPECT_FALSE(model.Edit([](FirmwareMemory& m) { m.macroArea.resize(10); }));
  EXPECT_FALSE(model.Edit([](FirmwareMemory& m) { m.info[10] = 3; }));
  EXPECT_EQ(model.Snapshot().macroArea.size(), 8064u);
}

TEST(FactoryMemory, DefaultContents) {
  const FirmwareMemory m = Factory();
  // Factory page: the built-in copy with G keys 1..9 at positions 108..116.
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    // Position 108 starts at byte 324, and its third byte is 108 - 107 = 1, the number of the
    // first G key.
    const std::size_t at = p * 3;
    if (p >= 108 && p <= 116) {
      EXPECT_EQ(m.defaultPage[at], 0x06);
      EXPECT_EQ(m.defaultPage[at + 1], 0xA2);
      EXPECT_EQ(m.defaultPage[at + 2], p - 107);
      EXPECT_EQ(BuiltInFactoryKeyMap()[at] | BuiltInFactoryKeyMap()[at + 1], 0) << p;
    } else {
      EXPECT_TRUE(std::equal(m.defaultPage.begin() + at, m.defaultPage.begin() + at + 3,
                             BuiltInFactoryKeyMap().begin() + at))
          << p;
    }
  }
  // Lighting record of each profile: effect 1, brightness 4, speed 1, colour E blue.
  for (std::size_t p = 0; p < 3; ++p) {
    // Each record is 42 bytes: 3 set bytes, 29 zeros, one ff and 9 zeros, which puts the ff at
    // byte 32 of the record.
    EXPECT_EQ(ToHex(Bytes(m.params).subspan(42 * p, 42)),
              "010401" + std::string(2 * 29, '0') + "ff" + std::string(2 * 9, '0'));
  }
  // Empty macro list in a 63 x 128-byte area.
  ASSERT_EQ(m.macroArea.size(), 8064u);
  EXPECT_EQ(ToHex(Bytes(m.macroArea).first(16)), "aa551000000000000000000000000000");
  // Slot 5 of the per-key maps lights key 6 of the number row (LED 49).
  EXPECT_EQ(m.banks[1][21 * 5 + 6], 0x02);
}

TEST(FactoryMemory, OptionsCheckedAndApplied) {
  struct Case {
    FactoryOptions options;
    bool ok;
  };
  // Macro units are accepted from 0 to 255 and the active profile from 0 to 2, with the values
  // just outside refused. The list between them is refused with 33 entries or with a zero among
  // its entries.
  const Case cases[] = {
      {{0, {}, 0}, true},
      {{255, {}, 2}, true},
      {{256, {}, 0}, false},
      {{-1, {}, 0}, false},
      {{8, {}, 3}, false},
      {{8, std::vector<std::uint8_t>(33, 1), 0}, false},
      {{8, {1, 0, 2}, 0}, false},
      {{8, {1, 2, 5, 254}, 1}, true},
  };
  for (const auto& c : cases) {
    std::string error;
    auto m = MakeFactoryMemory(c.options, &error);
    EXPECT_EQ(m.has_value(), c.ok) << c.options.macroUnits << " " << c.options.activeProfile;
    if (m) {
      EXPECT_TRUE(CheckMemory(*m, nullptr));
      // With 255 units this is 128 * 255 = 32640 bytes, and with 0 units the area is empty but
      // still valid.
      EXPECT_EQ(m->macroArea.size(), 128u * static_cast<unsigned>(c.options.macroUnits));
      EXPECT_EQ(m->info[10], c.options.activeProfile);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
  auto m = MakeFactoryMemory({8, {1, 2, 5, 254}, 1}, nullptr);
  ASSERT_TRUE(m);
  // The list is stored from info byte 16 on, with zeros behind its last entry.
  EXPECT_EQ(ToHex(Bytes(m->info).subspan(16, 8)), "010205fe00000000");
}

}  // namespace
}  // namespace tarvolin::vkbd
