// The command protocol against a scripted keyboard: exact frames, transfers, and
// every result code produced by a real fault.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

#include "core/device/dev_result.h"
#include "core/device/device_frame.h"
#include "core/device/device_link.h"
#include "fake_keyboard.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"

namespace tarvolin::test {
namespace {

using Clock = std::chrono::steady_clock;

// Rebuilds the address a frame carries from its two bytes, low byte first: bytes 5 and 6 holding
// 0x00 and 0x04 give 0x0400, or 1024.
std::uint16_t Offset(const Frame& f) { return static_cast<std::uint16_t>(f[5] | f[6] << 8); }

// Builds a link that is connected by hand, with no presence watch or connection handler running.
// Nothing has been written when a test begins, so the frame counts and frame indexes below start
// at zero.
class ProtocolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kbd = std::make_shared<FakeKeyboard>();
    link = std::make_unique<DeviceLink>(kbd->MakeBackend());
    // Both steps are needed before a command can go out: the channel to write on, and the
    // connected flag, without which each command returns DEV_NO_REPLY and sends nothing.
    link->SetCommandChannel(link->Backend().Open(FakeKeyboard::kConfigPath, true, true, nullptr));
    link->SetConnected(true);
  }
  // The test keeps its own handle on the keyboard so that it can script replies and look at
  // written frames while the link talks to the same object through its backend.
  std::shared_ptr<FakeKeyboard> kbd;
  std::unique_ptr<DeviceLink> link;
};

// Of the summed bytes only the command in byte 3 is not zero, so the checksum equals the command:
// 0x01 in the low byte, 0x00 in the high one.
TEST(DeviceFrameTest, BeginFrameIsReportIdCommandAndChecksumOne) {
  const DeviceFrame f = MakeDeviceFrame(kCmdBegin, 0, 0, {});
  Frame expected{};
  expected[0] = 0x04;
  expected[1] = 0x01;
  expected[3] = 0x01;
  EXPECT_EQ(f.bytes, expected);
}

// The length 48 is 0x30 and the command is 0x03, so the sum is 0x33; the offset and the data add
// nothing.
TEST(DeviceFrameTest, ReadInfoFrameHeaderAndChecksum) {
  const DeviceFrame f = MakeDeviceFrame(kCmdReadInfo, 48, 0, {});
  const std::array<std::uint8_t, 8> head{0x04, 0x33, 0x00, 0x03, 0x30, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), f.bytes.begin()));
  EXPECT_EQ(FrameChecksum(f.bytes), 0x0033);
}

// Fills each header field with its largest value to show which bytes enter the sum and that the
// sum is stored whole.
TEST(DeviceFrameTest, ChecksumCoversBytes3To63) {
  // The largest possible sum, 61 bytes of 0xFF = 15555 (0x3CC3), fits the 16-bit
  // field whole; the report id and checksum bytes are not part of it; data bytes are.
  std::vector<std::uint8_t> data(56, 0xFF);
  const DeviceFrame f = MakeDeviceFrame(0xFF, 0xFF, 0xFFFF, data);
  // Byte 7 stays zero in a request, so a built frame sums 60 bytes of 0xFF, not 61: header bytes 3
  // to 6 and 56 data bytes, 15300 or 0x3BC4.
  EXPECT_EQ(f.bytes[7], 0x00);
  EXPECT_EQ(FrameChecksum(f.bytes), 0xFF * 60);
  // The checksum is stored low byte first, here 0xC4 in byte 1 and 0x3B in byte 2.
  EXPECT_EQ(f.bytes[1] | f.bytes[2] << 8, 0xFF * 60);
  // Bytes past the frame's 64 are not summed.
  std::vector<std::uint8_t> longer(100, 0xFF);
  EXPECT_EQ(FrameChecksum(longer), 0xFF * 61);
}

// Bytes 1 and 2 must stay zero here; a summed frame would carry 0xEE + 0xEE = 0x1DC in them.
TEST(DeviceFrameTest, BootFrameCarriesNoChecksum) {
  const DeviceFrame f = MakeBootFrame();
  Frame expected{};
  expected[0] = 0x04;
  expected[3] = 0xEE;
  expected[4] = 0xEE;
  EXPECT_EQ(f.bytes, expected);
}

// Messages carry words for every result; the code's name only follows them.
TEST(DevResultTest, EveryResultHasItsOwnWords) {
  // The last entry is a bare number, so the text for it must also differ from the texts of the
  // nine named codes.
  const int codes[] = {DEV_OK,         DEV_NO_REPLY, DEV_WRITE_FAILED,  DEV_STATUS_FF, DEV_STATUS_FE,
                       DEV_BAD_PAGE,   DEV_BUSY,     DEV_BAD_ARGUMENT, DEV_REFUSED,   -9999};
  std::set<std::string> seen;
  for (const int code : codes) {
    const std::string text = DevResultText(code);
    EXPECT_GE(text.size(), 4u) << code;  // "done" is the shortest
    EXPECT_EQ(text.find("DEV_"), std::string::npos) << text;
    // insert reports false in second when the text is already in the set, so two codes sharing
    // their words fail here.
    EXPECT_TRUE(seen.insert(text).second) << text;
  }
  EXPECT_NE(std::string(DevResultText(DEV_NO_REPLY)).find("did not answer"), std::string::npos);
}

// A single written frame also shows that an answered command is not sent again.
TEST_F(ProtocolTest, BeginSendsTheKnownFrameAndSucceeds) {
  EXPECT_EQ(DevBegin(*link), DEV_OK);
  ASSERT_EQ(kbd->WrittenCount(), 1u);
  EXPECT_EQ(kbd->Written()[0], MakeDeviceFrame(kCmdBegin, 0, 0, {}).bytes);
}

TEST_F(ProtocolTest, ControlCommandsSendTheirCode) {
  for (std::uint8_t code : {kCmdBegin, kCmdEnd, kCmdControl11, kCmdControl12, kCmdTest,
                            kCmdControl14}) {
    // Forgetting the earlier frames keeps the count at one and makes Written()[0] the frame of the
    // code under test.
    kbd->ClearWritten();
    EXPECT_EQ(DevControl(*link, code), DEV_OK) << int(code);
    ASSERT_EQ(kbd->WrittenCount(), 1u);
    EXPECT_EQ(kbd->Written()[0], MakeDeviceFrame(code, 0, 0, {}).bytes);
  }
  kbd->ClearWritten();
  // Reading the information block is a valid command but not a control command, so DevControl must
  // turn it down before anything is written.
  EXPECT_EQ(DevControl(*link, kCmdReadInfo), DEV_BAD_ARGUMENT);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

// Only a lower bound is checked, because a loaded machine can stretch the pause but must not
// shorten it.
TEST_F(ProtocolTest, EndPausesBeforeSending) {
  const auto start = Clock::now();
  EXPECT_EQ(DevEnd(*link), DEV_OK);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(kEndPauseMs));
}

TEST_F(ProtocolTest, StatusBytesMapToResults) {
  struct Case {
    std::uint8_t status;
    int result;
  };
  // Success is not limited to status zero: 0x01 passes, and so does 0xFD, right below the two
  // values that are mapped to errors.
  for (const Case c : {Case{0x00, DEV_OK}, Case{0x01, DEV_OK}, Case{0xFD, DEV_OK},
                       Case{0xFF, DEV_STATUS_FF}, Case{0xFE, DEV_STATUS_FE}}) {
    kbd->SetDefaultStep({FakeAction::Answer, c.status, 0});
    EXPECT_EQ(DevTest(*link), c.result) << int(c.status);
  }
}

// The marks sit on the first and last of the 48 bytes, so a copy that starts late or ends early
// shows. The block fits one frame's 56 data bytes, so one request is enough.
TEST_F(ProtocolTest, ReadInfoCopiesReplyData) {
  kbd->info[0] = 0xAB;
  kbd->info[47] = 0xCD;
  std::array<std::uint8_t, kInfoSize> got{};
  ASSERT_EQ(DevReadInfo(*link, got), DEV_OK);
  EXPECT_EQ(got, kbd->info);
  EXPECT_EQ(kbd->Written()[0], MakeDeviceFrame(kCmdReadInfo, 48, 0, {}).bytes);
}

// The destination is filled with a non-zero pattern first, so that clearing it on failure would be
// noticed as well as copying into it. Callers can keep their old data when a read fails.
TEST_F(ProtocolTest, FailedReadInfoLeavesDestinationAlone) {
  kbd->SetDefaultStep({FakeAction::Answer, 0xFF, 0});
  std::array<std::uint8_t, kInfoSize> got{};
  got.fill(0x5A);
  EXPECT_EQ(DevReadInfo(*link, got), DEV_STATUS_FF);
  for (auto b : got) ASSERT_EQ(b, 0x5A);
}

// A page is 512 bytes, which is 9 * 56 + 8, hence ten frames with a last one of 8 bytes. Page 2
// begins at 2 * 512 = 1024, so the frames start at 1024, 1080 and so on up to 1528.
TEST_F(ProtocolTest, WriteKeyPageTwoSendsTenFramesAtItsAddresses) {
  std::array<std::uint8_t, kKeyPageSize> page{};
  // The pattern repeats only every 256 bytes, and no two of the ten chunks start at the same point
  // in it, so swapped chunks would not compare equal.
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i ^ 0x5C);
  ASSERT_EQ(DevWriteKeyPage(*link, page, 2), DEV_OK);
  const auto frames = kbd->Written();
  ASSERT_EQ(frames.size(), 10u);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(frames[i][3], kCmdWriteKeyPage);
    EXPECT_EQ(Offset(frames[i]), 1024 + 56 * i);
    EXPECT_EQ(frames[i][4], i < 9 ? 56 : 8);
    EXPECT_EQ(FrameChecksum(frames[i]), frames[i][1] | frames[i][2] << 8);
  }
  // Read back: the same 512 bytes come out of page 2 and nothing went to page 0.
  std::array<std::uint8_t, kKeyPageSize> back{};
  ASSERT_EQ(DevReadKeyPage(*link, back, 2), DEV_OK);
  EXPECT_EQ(back, page);
  EXPECT_TRUE(std::all_of(kbd->pages.begin(), kbd->pages.begin() + 1024, [](auto b) { return b == 0; }));
}

// The factory page has no page number to add to its addresses: the offsets run from 0 to 9 * 56 =
// 504, where the last 8 bytes are read.
TEST_F(ProtocolTest, DefaultKeyPageUsesOffsetsWithoutPage) {
  std::array<std::uint8_t, kKeyPageSize> got{};
  ASSERT_EQ(DevReadDefaultKeyPage(*link, got), DEV_OK);
  EXPECT_EQ(got, kbd->defaultPage);
  const auto frames = kbd->Written();
  ASSERT_EQ(frames.size(), 10u);
  EXPECT_EQ(frames[0][3], kCmdReadDefaultKeyPage);
  EXPECT_EQ(Offset(frames[9]), 504);
  EXPECT_EQ(frames[9][4], 8);
}

// Pages 0 to 2 are accepted, so 3 is the first bad one. The check comes before the transfer, so
// not even a first chunk goes out.
TEST_F(ProtocolTest, BadPageSendsNothing) {
  std::array<std::uint8_t, kKeyPageSize> page{};
  for (int bad : {3, 4, -1, 1000}) {
    EXPECT_EQ(DevReadKeyPage(*link, page, bad), DEV_BAD_PAGE) << bad;
    EXPECT_EQ(DevWriteKeyPage(*link, page, bad), DEV_BAD_PAGE) << bad;
  }
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

TEST_F(ProtocolTest, StatusFeOnThirdFrameOfPageWriteStopsTheTransfer) {
  // Steps count from zero, so step 2 is the third frame. A status error is neither retried nor
  // skipped: the count stays at three of the ten frames.
  kbd->SetStep(2, {FakeAction::Answer, 0xFE, 0});
  std::array<std::uint8_t, kKeyPageSize> page{};
  EXPECT_EQ(DevWriteKeyPage(*link, page, 0), DEV_STATUS_FE);
  EXPECT_EQ(kbd->WrittenCount(), 3u);
}

TEST_F(ProtocolTest, StreamsSplitIntoChunksOf56) {
  struct Case {
    std::size_t n;
    std::vector<std::pair<int, int>> frames;  // offset, length
  };
  // The edges of the split: an empty stream succeeds without a frame, 56 bytes leave no empty
  // frame behind, and 57 bytes put the one left over into a frame of its own.
  const Case cases[] = {
      {0, {}},
      {16, {{0, 16}}},
      {56, {{0, 56}}},
      {57, {{0, 56}, {56, 1}}},
      {200, {{0, 56}, {56, 56}, {112, 56}, {168, 32}}},
  };
  for (const Case& c : cases) {
    kbd->ClearWritten();
    std::vector<std::uint8_t> src(c.n);
    // Values run from 1 to at most 200, so each byte in a stream is distinct and none can be
    // mistaken for an area left at zero.
    for (std::size_t i = 0; i < c.n; ++i) src[i] = static_cast<std::uint8_t>(i + 1);
    ASSERT_EQ(DevWriteMacroArea(*link, src), DEV_OK) << c.n;
    // This copy is taken before the read below, whose own frames would otherwise be counted with
    // the writes.
    const auto frames = kbd->Written();
    ASSERT_EQ(frames.size(), c.frames.size()) << c.n;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      EXPECT_EQ(frames[i][3], kCmdWriteMacroArea);
      EXPECT_EQ(Offset(frames[i]), c.frames[i].first);
      EXPECT_EQ(frames[i][4], c.frames[i].second);
    }
    std::vector<std::uint8_t> back(c.n);
    ASSERT_EQ(DevReadMacroArea(*link, back), DEV_OK);
    EXPECT_EQ(back, src) << c.n;
  }
}

TEST_F(ProtocolTest, StreamBeyondTheOffsetFieldIsRefused) {
  // 65593 bytes would need a chunk starting at 1171 * 56 = 65576, beyond the 16-bit offset. The
  // whole stream is refused up front, even though its earlier chunks could be addressed.
  std::vector<std::uint8_t> big(65536 + 57);
  EXPECT_EQ(DevWriteMacroArea(*link, big), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevReadMacroArea(*link, big), DEV_BAD_ARGUMENT);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

// The 16-bit offset field is what wraps: a stream whose last chunk starts at
// 0xFFF0 (1170 * 56) still goes out in order, one byte more would start a chunk
// at 0x10028 and overwrite the area's beginning; a bank address stops at 0xFFFF.
TEST_F(ProtocolTest, OffsetFieldEdgesAreSentWholeOrRefused) {
  // Only the start of a chunk has to fit the field. The last chunk here begins at 65520 and its
  // data runs on past 0xFFFF, yet the stream is accepted.
  constexpr std::size_t kLastFittingStream = 1171 * 56;  // last chunk at 0xFFF0
  struct Case {
    std::size_t n;
    int expected;
  };
  for (const Case c : {Case{kLastFittingStream, DEV_OK}, Case{kLastFittingStream + 1, DEV_BAD_ARGUMENT}}) {
    kbd->ClearWritten();
    std::vector<std::uint8_t> stream(c.n, 0x5A);
    ASSERT_EQ(DevWriteMacroArea(*link, stream), c.expected) << c.n;
    const auto frames = kbd->Written();
    if (c.expected != DEV_OK) {
      EXPECT_TRUE(frames.empty()) << c.n;
      // A refused stream has no frames, so the checks below, which use the last one, must not run.
      continue;
    }
    ASSERT_EQ(frames.size(), 1171u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
      // Stops at the first wrong offset; going on could print over a thousand failures for one
      // mistake.
      ASSERT_EQ(Offset(frames[i]), static_cast<int>(i * 56)) << "frame " << i;
    }
    EXPECT_EQ(Offset(frames.back()), 0xFFF0);
  }
  std::array<std::uint8_t, kFrameDataSize> dst{};
  kbd->ClearWritten();
  // Bank 255 with offset 255 gives 255 * 256 + 255 = 65535, the highest address the field can
  // hold.
  ASSERT_EQ(DevReadBank(*link, dst, 1, 255, 255), DEV_OK);
  EXPECT_EQ(Offset(kbd->Written().at(0)), 0xFFFF);
  kbd->ClearWritten();
  // One step further is 255 * 256 + 256 = 65536, which would wrap to address 0, so reads and
  // writes both refuse it.
  EXPECT_EQ(DevReadBank(*link, dst, 1, 256, 255), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevWriteBank(*link, std::vector<std::uint8_t>{1}, 256, 255), DEV_BAD_ARGUMENT);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

// The arguments after the buffer are length, offset and bank, in that order: 54 bytes at offset
// 162 of bank 2 means address 2 * 256 + 162 = 674, sent as bytes 162 and 2.
TEST_F(ProtocolTest, BankAddressIsBankTimes256PlusOffset) {
  std::array<std::uint8_t, kFrameDataSize> got{};
  ASSERT_EQ(DevReadBank(*link, got, 54, 162, 2), DEV_OK);
  const Frame f = kbd->Written()[0];
  EXPECT_EQ(f[3], kCmdReadBank);
  EXPECT_EQ(f[4], 54);
  EXPECT_EQ(f[5], 162);
  EXPECT_EQ(f[6], 2);
  const std::vector<std::uint8_t> data{1, 2, 3};
  ASSERT_EQ(DevWriteBank(*link, data, 10, 1), DEV_OK);
  EXPECT_EQ(kbd->banks[256 + 10], 1);
  EXPECT_EQ(kbd->banks[256 + 12], 3);
}

// Each call breaks one limit by a single step: a length of 57 against 56 data bytes, a negative
// length or offset, or bank 256, whose address 65536 needs a 17th bit.
TEST_F(ProtocolTest, ArgumentsTheFrameCannotCarrySendNothing) {
  std::array<std::uint8_t, kFrameDataSize> dst{};
  const std::vector<std::uint8_t> tooLong(57);
  EXPECT_EQ(DevReadParams(*link, dst, 57, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevReadParams(*link, dst, -1, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevWriteParams(*link, tooLong, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevReadBank(*link, dst, 57, 0, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevReadBank(*link, dst, 10, -1, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevReadBank(*link, dst, 10, 0, 256), DEV_BAD_ARGUMENT);
  EXPECT_EQ(DevWriteBank(*link, tooLong, 0, 0), DEV_BAD_ARGUMENT);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

TEST_F(ProtocolTest, ParamsReadCopiesAllReplyData) {
  // Each byte holds its own offset, so the values read back tell which address they came from.
  for (std::size_t i = 0; i < kbd->params.size(); ++i) kbd->params[i] = static_cast<std::uint8_t>(i);
  std::array<std::uint8_t, kFrameDataSize> got{};
  // The length goes into the request but does not limit the copy, so a caller's buffer is
  // overwritten past the number of bytes it asked for.
  ASSERT_EQ(DevReadParams(*link, got, 42, 84), DEV_OK);
  EXPECT_EQ(got[0], 84);
  EXPECT_EQ(got[55], 84 + 55);  // beyond the requested 42: all 56 reply bytes come out
  EXPECT_EQ(kbd->Written()[0][4], 42);
  EXPECT_EQ(Offset(kbd->Written()[0]), 84);
}

TEST_F(ProtocolTest, DisconnectedCommandsReturnNoReplyAtOnce) {
  link->SetConnected(false);
  std::array<std::uint8_t, kInfoSize> info{};
  std::array<std::uint8_t, kKeyPageSize> page{};
  std::array<std::uint8_t, kFrameDataSize> chunk{};
  std::vector<std::uint8_t> stream(100);
  const auto start = Clock::now();
  EXPECT_EQ(DevBegin(*link), DEV_NO_REPLY);
  EXPECT_EQ(DevEnd(*link), DEV_NO_REPLY);
  EXPECT_EQ(DevTest(*link), DEV_NO_REPLY);
  EXPECT_EQ(DevReadInfo(*link, info), DEV_NO_REPLY);
  EXPECT_EQ(DevWriteInfo(*link, info), DEV_NO_REPLY);
  EXPECT_EQ(DevReadParams(*link, chunk, 10, 0), DEV_NO_REPLY);
  EXPECT_EQ(DevWriteParams(*link, chunk, 0), DEV_NO_REPLY);
  EXPECT_EQ(DevReadKeyPage(*link, page, 0), DEV_NO_REPLY);
  EXPECT_EQ(DevWriteKeyPage(*link, page, 1), DEV_NO_REPLY);
  EXPECT_EQ(DevReadDefaultKeyPage(*link, page), DEV_NO_REPLY);
  EXPECT_EQ(DevReadMacroArea(*link, stream), DEV_NO_REPLY);
  EXPECT_EQ(DevWriteMacroArea(*link, stream), DEV_NO_REPLY);
  EXPECT_EQ(DevReadBank(*link, chunk, 10, 0, 0), DEV_NO_REPLY);
  EXPECT_EQ(DevWriteBank(*link, chunk, 0, 0), DEV_NO_REPLY);
  // This call reports 1 for a frame written and 0 for none, not a DEV_ code.
  EXPECT_EQ(DevEnterBoot(*link), 0);
  // Starts at a value no reply could leave, so the zero checked below must have been stored by the
  // call.
  int bytesRead = 99;
  std::array<std::uint8_t, kFrameSize> reply{};
  EXPECT_EQ(DevExchange(*link, info, reply, &bytesRead), DEV_NO_REPLY);
  EXPECT_EQ(bytesRead, 0);
  // Waiting for even one reply would take a read time-out.
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(kReadTimeoutMs));
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

// One command makes four attempts, each waiting a full read time-out, so a silent keyboard holds
// the caller for about 4 * kReadTimeoutMs. The 50 ms allow for timers that fire early, the 2000 ms
// for a loaded machine.
TEST_F(ProtocolTest, NoReplyRetriesTheSameFrameFourTimes) {
  kbd->SetDefaultStep({FakeAction::Silent, 0, 0});
  const auto start = Clock::now();
  EXPECT_EQ(DevTest(*link), DEV_NO_REPLY);
  const auto elapsed = Clock::now() - start;
  const auto frames = kbd->Written();
  ASSERT_EQ(frames.size(), 4u);
  for (const Frame& f : frames) EXPECT_EQ(f, frames[0]);
  EXPECT_GE(elapsed, std::chrono::milliseconds(4 * kReadTimeoutMs - 50));
  EXPECT_LT(elapsed, std::chrono::milliseconds(4 * kReadTimeoutMs + 2000));
}

TEST_F(ProtocolTest, AnswerOnTheThirdAttemptSucceeds) {
  // The two silent steps use up two attempts; the third frame has no step of its own and gets the
  // default answer. The attempts end there, so a fourth frame would be an error.
  kbd->SetStep(0, {FakeAction::Silent, 0, 0});
  kbd->SetStep(1, {FakeAction::Silent, 0, 0});
  EXPECT_EQ(DevTest(*link), DEV_OK);
  EXPECT_EQ(kbd->WrittenCount(), 3u);
}

// The fake also counts the frame whose write failed, so one means a single attempt. Only a missing
// reply is worth a retry.
TEST_F(ProtocolTest, FailedWriteEndsWithoutRetry) {
  kbd->SetStep(0, {FakeAction::FailWrite, 0, 0});
  EXPECT_EQ(DevTest(*link), DEV_WRITE_FAILED);
  EXPECT_EQ(kbd->WrittenCount(), 1u);
}

TEST_F(ProtocolTest, ShortReplyIsNoAnswer) {
  // Only the first frame is answered short. A retry would get the default full answer and return
  // DEV_OK, so DEV_NO_REPLY shows that a short reply ends the command at once.
  kbd->SetStep(0, {FakeAction::ShortAnswer, 0, 0});
  std::array<std::uint8_t, kInfoSize> info{};
  info.fill(0x11);
  EXPECT_EQ(DevReadInfo(*link, info), DEV_NO_REPLY);
  EXPECT_EQ(info[0], 0x11);
}

TEST_F(ProtocolTest, LateReplyIsNotTakenAsTheNextCommandsAnswer) {
  // The first info read is answered only after its attempt gave up; the second
  // attempt's answer follows. The params read after it must see params, not info.
  kbd->info.fill(0x11);
  kbd->params.fill(0x22);
  // The reply arrives 100 ms after the first attempt's time-out, while the retry is waiting, and
  // is taken as the retry's answer. That leaves the retry's own answer unread.
  kbd->SetStep(0, {FakeAction::Answer, 0, kReadTimeoutMs + 100});
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link, info), DEV_OK);
  EXPECT_EQ(info[0], 0x11);
  // The answer to the retry came after the late one and still waits, readable.
  ASSERT_TRUE(WaitUntil([&] { return kbd->ReadyReplies() == 1; }));
  // The two areas hold different fill bytes, so a left-over info reply taken here would show up as
  // 0x11.
  std::array<std::uint8_t, kFrameDataSize> params{};
  ASSERT_EQ(DevReadParams(*link, params, 56, 0), DEV_OK);
  EXPECT_EQ(params[0], 0x22);
  EXPECT_EQ(params[55], 0x22);
}

TEST_F(ProtocolTest, OtherProgramsRepliesAreNotTakenForTheFactoryPage) {
  // Replies to another program's requests pile up on the channel while this one
  // waits for the keyboard lock; a relayed channel holds more than the kernel's 64.
  for (std::size_t i = 0; i < kbd->defaultPage.size(); ++i) kbd->defaultPage[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // The counts are the kernel's limit, one more, and far more: clearing a fixed 64 old replies
  // would pass the first case and fail the others.
  for (const std::size_t stray : {std::size_t{64}, std::size_t{65}, std::size_t{300}}) {
    SCOPED_TRACE(stray);
    kbd->PushStrayReplies(stray);
    std::array<std::uint8_t, kKeyPageSize> page{};
    ASSERT_EQ(DevReadDefaultKeyPage(*link, page), DEV_OK);
    EXPECT_EQ(page, kbd->defaultPage);
    EXPECT_EQ(kbd->ReadyReplies(), 0u);
  }
}

TEST_F(ProtocolTest, EnterBootWritesOnceAndReadsNothing) {
  EXPECT_EQ(DevEnterBoot(*link), 1);
  ASSERT_EQ(kbd->WrittenCount(), 1u);
  EXPECT_EQ(kbd->Written()[0], MakeBootFrame().bytes);
  kbd->ClearWritten();
  // After ClearWritten, step 0 is the next frame again. With no reply to wait for, the result of
  // the write alone decides between 1 and 0.
  kbd->SetStep(0, {FakeAction::FailWrite, 0, 0});
  EXPECT_EQ(DevEnterBoot(*link), 0);
}

// The request goes out as given: a short one is padded with zeros, a long one is cut at 64 bytes.
// No checksum is filled in either, since the frame of ones keeps 0x01 in byte 1 although its bytes
// 3 to 63 add up to 61.
TEST_F(ProtocolTest, ExchangeCopiesRequestIntoA64ByteFrame) {
  std::array<std::uint8_t, kFrameSize> reply{};
  int bytesRead = 0;
  const std::vector<std::uint8_t> shortRequest{4, 13, 0, 13};
  ASSERT_EQ(DevExchange(*link, shortRequest, reply, &bytesRead), DEV_OK);
  EXPECT_EQ(bytesRead, 64);
  Frame expected{};
  std::copy(shortRequest.begin(), shortRequest.end(), expected.begin());
  EXPECT_EQ(kbd->Written()[0], expected);
  std::vector<std::uint8_t> longRequest(80, 0x01);
  ASSERT_EQ(DevExchange(*link, longRequest, reply, &bytesRead), DEV_OK);
  Frame ones;
  ones.fill(0x01);
  EXPECT_EQ(kbd->Written()[1], ones);
}

TEST_F(ProtocolTest, RepliesNeverCrossBetweenThreads) {
  // Two threads exchange at once; each must only ever see its own area's data.
  kbd->info.fill(0x11);
  kbd->params.fill(0x22);
  // Both threads add to this counter, so it has to be atomic.
  std::atomic<int> wrong{0};
  auto infoReader = [&] {
    for (int i = 0; i < 200; ++i) {
      std::array<std::uint8_t, kInfoSize> info{};
      if (DevReadInfo(*link, info) != DEV_OK || info[0] != 0x11) ++wrong;
    }
  };
  auto paramsReader = [&] {
    for (int i = 0; i < 200; ++i) {
      std::array<std::uint8_t, kFrameDataSize> params{};
      if (DevReadParams(*link, params, 56, 0) != DEV_OK || params[0] != 0x22) ++wrong;
    }
  };
  std::thread a(infoReader);
  std::thread b(paramsReader);
  a.join();
  b.join();
  EXPECT_EQ(wrong.load(), 0);
  // Two times 200 reads of one frame each; a higher count would mean that some read had to be
  // retried.
  EXPECT_EQ(kbd->WrittenCount(), 400u);
}

TEST_F(ProtocolTest, TraceFileGetsOutAndInLinesInLowercaseHex) {
  TempDir dir;
  const auto path = dir / "trace.txt";
  WriteFile(path, "earlier line\n");
  ASSERT_TRUE(link->SetTraceFile(path.string()));
  // 0xAB counts as success, and its hex digits are letters, so the case of the trace output can be
  // checked.
  kbd->SetDefaultStep({FakeAction::Answer, 0xAB, 0});
  EXPECT_EQ(DevBegin(*link), DEV_OK);
  EXPECT_EQ(DevEnterBoot(*link), 1);
  // Ten digits and 118 zeros make 128, two for each of the 64 bytes.
  const std::string begin = "0401000100" + std::string(118, '0');
  const std::string reply = "04000000000000ab" + std::string(112, '0');
  const std::string boot = "040000eeee" + std::string(118, '0');
  // The earlier line must survive, so the trace is appended. The boot command has no IN line
  // because no reply is read, and the lines must be in the file while the link still has it in
  // use.
  EXPECT_EQ(ReadFile(path), "earlier line\nOUT " + begin + "\nIN " + reply + "\nOUT " + boot + "\n");
  EXPECT_FALSE(link->SetTraceFile((dir / "missing" / "trace.txt").string()));
}

}  // namespace
}  // namespace tarvolin::test
