/*
 * Drives the emulated HID backend directly with hand-built 64-byte frames, without the device link
 * or its retries. Frames written to a channel go to a VirtualKeyboard in the same process, which
 * executes them and queues replies that the test reads back, with the command in byte 3 and the
 * status in byte 7. The tests go from plain exchanges and hot-plugging to injected faults, latency
 * and the state file. Those that measure time check lower bounds a few milliseconds under the
 * nominal delay, so a slow machine can't fail them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/common/hex.h"
#include "frame_builder.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/state_file.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {
namespace {

using Clock = std::chrono::steady_clock;
using test::HandFrame;

// The usage page and usage after # pick the collection: this one takes command frames and returns
// replies, the next only delivers key events.
constexpr const char* kConfigPath = "emulate:memory#ff1c:0092";
constexpr const char* kConsumerPath = "emulate:memory#000c:0001";

// The initialisers run in declaration order: the backend needs the keyboard and the channel needs
// the backend, so the members can't be reordered.
struct Rig {
  std::shared_ptr<VirtualKeyboard> keyboard = MakeMemoryKeyboard();
  std::unique_ptr<HidBackend> backend = MakeEmulateBackend(keyboard);
  std::unique_ptr<HidChannel> config = backend->Open(kConfigPath, true, true, nullptr);

  // Sends a frame and reads one reply; the status byte, or -1 without a reply.
  int Exchange(const test::Frame64& frame, int readTimeoutMs = 300) {
    // A write that isn't taken gives -2, apart from the -1 of a missing reply. A status byte is 0
    // to 255, so neither can be mistaken for one.
    if (!config->Write(frame, 1000)) return -2;
    std::array<std::uint8_t, 64> reply{};
    if (config->Read(reply, readTimeoutMs) != 64) return -1;
    return reply[7];
  }
};

TEST(EmulateBackend, EnumeratesBothCollectionsWithDescriptor) {
  Rig rig;
  std::vector<HidCollectionInfo> infos;
  ASSERT_TRUE(rig.backend->Enumerate(infos));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].path, kConfigPath);
  EXPECT_EQ(infos[0].vendor, 0x1D45);
  EXPECT_EQ(infos[0].product, 0x5AD7);
  EXPECT_EQ(infos[0].usagePage, 0xFF1C);
  EXPECT_EQ(infos[0].usage, 0x92);
  EXPECT_EQ(infos[1].path, kConsumerPath);
  EXPECT_EQ(infos[1].usagePage, 0x0C);
  EXPECT_EQ(infos[1].usage, 0x01);
  ASSERT_TRUE(rig.config);
  EXPECT_EQ(rig.config->Lengths().input, 64);
  EXPECT_EQ(rig.config->Lengths().output, 64);
  const auto d = rig.config->ReportDescriptor();
  EXPECT_EQ(ToHex(Bytes(d).first(9)), "061cff0992a1018504");
  std::string error;
  // The keyboard is there but has no collection with usage 0x93, so the open fails and must say
  // why.
  EXPECT_FALSE(rig.backend->Open("emulate:memory#ff1c:0093", true, true, &error));
  EXPECT_FALSE(error.empty());
}

TEST(EmulateBackend, ExchangeAndWrongLengthRefused) {
  Rig rig;
  EXPECT_EQ(rig.Exchange(HandFrame(1, 0, 0)), kStatusOk);
  // One byte short of the 64 that Lengths().output reports: the write is refused rather than
  // padded.
  std::array<std::uint8_t, 63> shortReport{};
  EXPECT_FALSE(rig.config->Write(shortReport, 100));
  auto consumer = rig.backend->Open(kConsumerPath, true, false, nullptr);
  ASSERT_TRUE(consumer);
  EXPECT_FALSE(consumer->Write(HandFrame(1, 0, 0), 100));  // no output report there
}

TEST(EmulateBackend, ConsumerEventsArePressThenRelease) {
  Rig rig;
  auto consumer = rig.backend->Open(kConsumerPath, true, false, nullptr);
  ASSERT_TRUE(consumer);
  // One SendConsumer queues two reports of three bytes: report id 3 with the usage low byte first,
  // then one with a zero usage as the release. Both must be read before the next round, or its
  // first Read would get the old release.
  for (std::uint16_t usage : {kConsumerLightingChanged, kConsumerIconAlternate, kConsumerIconNormal}) {
    ASSERT_TRUE(rig.keyboard->SendConsumer(usage));
    std::array<std::uint8_t, 3> r{};
    ASSERT_EQ(consumer->Read(r, 1000), 3);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[1] | (r[2] << 8), usage);
    ASSERT_EQ(consumer->Read(r, 1000), 3);
    EXPECT_EQ(r[1] | r[2], 0);
  }
  // Consumer reports never reach the configuration collection.
  std::array<std::uint8_t, 64> r{};
  // With a timeout of 0 the read returns at once, and -1 means that nothing was queued.
  EXPECT_EQ(rig.config->Read(r, 0), -1);
}

TEST(EmulateBackend, UnplugAndPlugSeenByPresenceAndTransfers) {
  Rig rig;
  ASSERT_TRUE(rig.backend->StillPresent(kConfigPath));
  std::thread reader([&] {
    std::array<std::uint8_t, 64> r{};
    EXPECT_EQ(rig.config->Read(r, kInfiniteTimeout), -1);
  });
  // Waits until the reader is really blocked; otherwise the unplug could come before the Read, and
  // the test would not show that a waiting read is woken.
  ASSERT_TRUE(test::WaitUntil([&] { return rig.keyboard->WaitingReads() == 1; }));
  rig.keyboard->Unplug();
  reader.join();  // the blocked read ends with the unplug
  EXPECT_FALSE(rig.backend->StillPresent(kConfigPath));
  EXPECT_FALSE(rig.config->Write(HandFrame(1, 0, 0), 100));
  std::vector<HidCollectionInfo> infos;
  ASSERT_TRUE(rig.backend->Enumerate(infos));
  EXPECT_TRUE(infos.empty());
  std::string error;
  EXPECT_FALSE(rig.backend->Open(kConfigPath, true, true, &error));
  EXPECT_FALSE(rig.keyboard->SendConsumer(kConsumerLightingChanged));

  rig.keyboard->Plug();
  // The path opened before the unplug belongs to the old device.
  EXPECT_FALSE(rig.backend->StillPresent(kConfigPath));
  EXPECT_FALSE(rig.config->Write(HandFrame(1, 0, 0), 100));
  // Only a new open reaches the keyboard after a replug; the exchange at the end proves that the
  // new channel works both ways.
  rig.config = rig.backend->Open(kConfigPath, true, true, &error);
  ASSERT_TRUE(rig.config) << error;
  EXPECT_TRUE(rig.backend->StillPresent(kConfigPath));
  EXPECT_EQ(rig.Exchange(HandFrame(3, 48, 0)), kStatusOk);
}

TEST(EmulateBackend, AbortEndsBlockedReadAndLaterTransfers) {
  Rig rig;
  std::thread reader([&] {
    std::array<std::uint8_t, 64> r{};
    EXPECT_EQ(rig.config->Read(r, kInfiniteTimeout), -1);
  });
  ASSERT_TRUE(test::WaitUntil([&] { return rig.keyboard->WaitingReads() == 1; }));
  // The keyboard stays plugged in, so the failures that follow come from the aborted channel
  // alone.
  rig.config->Abort();
  reader.join();
  EXPECT_FALSE(rig.config->Write(HandFrame(1, 0, 0), 100));
}

TEST(EmulateBackend, EveryOpenHandleGetsEveryReply) {
  Rig rig;
  auto second = rig.backend->Open(kConfigPath, true, true, nullptr);
  ASSERT_TRUE(second);
  EXPECT_EQ(rig.Exchange(HandFrame(13, 0, 0)), kStatusOk);
  std::array<std::uint8_t, 64> r{};
  // The first channel has already read its own copy, so this one must be queued by now, and no
  // waiting is allowed.
  ASSERT_EQ(second->Read(r, 0), 64);
  EXPECT_EQ(r[3], 13);
}

TEST(EmulateFaults, NoReplyDropsFramesUnexecuted) {
  Rig rig;
  // Swallows the next two frames. The same write is sent three times: the first two time out and
  // leave the memory as it was, the third stores 9. Swallowed frames still count as received,
  // hence 3.
  rig.keyboard->AddFault(*ParseFaultSpec("noreply:2", nullptr));
  const auto before = rig.keyboard->Model().Snapshot();
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 0, {9}), 50), -1);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 0, {9}), 50), -1);
  EXPECT_EQ(rig.keyboard->Model().Snapshot(), before);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 0, {9})), kStatusOk);
  EXPECT_EQ(rig.keyboard->Model().Snapshot().params[0], 9);
  EXPECT_EQ(rig.keyboard->FramesReceived(), 3u);
}

TEST(EmulateFaults, StatusOnFrameNAndFrameNotExecuted) {
  Rig rig;
  rig.keyboard->AddFault(*ParseFaultSpec("status:fe@3", nullptr));
  // Both faults count the same frames, including refused ones: the frame refused as number 3 still
  // makes the next one number 4.
  rig.keyboard->AddFault(*ParseFaultSpec("status:ff@4", nullptr));
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 0, {1})), kStatusOk);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 1, {2})), kStatusOk);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 2, {3})), 0xFE);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 3, {4})), 0xFF);
  EXPECT_EQ(rig.Exchange(HandFrame(6, 1, 4, {5})), kStatusOk);
  const auto m = rig.keyboard->Model().Snapshot();
  // Bytes 2 and 3 keep the factory record's speed 1 and slot 0.
  EXPECT_EQ(ToHex(Bytes(m.params).first(5)), "0102010005");
}

TEST(EmulateFaults, LateReplyArrivesAfterShortTimeout) {
  Rig rig;
  rig.keyboard->AddFault(*ParseFaultSpec("late:400", nullptr));
  const auto start = Clock::now();
  // The write succeeds and the read gives up at once, so -1 here is a reply not yet due. The next
  // Read picks up that same reply, without the frame being sent again.
  EXPECT_EQ(rig.Exchange(HandFrame(1, 0, 0), 0), -1);
  std::array<std::uint8_t, 64> r{};
  ASSERT_EQ(rig.config->Read(r, 5000), 64);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(390));
  EXPECT_EQ(r[7], kStatusOk);
}

TEST(EmulateFaults, StalledWriteTimesOutAndIsTakenLater) {
  Rig rig;
  rig.keyboard->AddFault(*ParseFaultSpec("stall:400", nullptr));
  const auto start = Clock::now();
  // A write that times out isn't taken back: the keyboard executes the frame once the stall ends,
  // as the 7 in params[0] shows at the end. A caller can't take this failure to mean that nothing
  // was sent.
  EXPECT_FALSE(rig.config->Write(HandFrame(6, 1, 0, {7}), 50));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(45));
  // The device stays busy: the next write is taken only after the stall.
  EXPECT_TRUE(rig.config->Write(HandFrame(13, 0, 0), 5000));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(390));
  std::array<std::uint8_t, 64> r{};
  ASSERT_EQ(rig.config->Read(r, 1000), 64);
  EXPECT_EQ(r[3], 6);  // the stalled frame was answered first
  EXPECT_EQ(rig.keyboard->Model().Snapshot().params[0], 7);
}

TEST(EmulateFaults, UnplugAfterFrameN) {
  Rig rig;
  // The keyboard goes away after answering the second frame, so the third fails in the write (-2),
  // not in the read.
  rig.keyboard->AddFault(*ParseFaultSpec("unplug@2", nullptr));
  EXPECT_EQ(rig.Exchange(HandFrame(1, 0, 0)), kStatusOk);
  // Frame 2 is answered; the reply stays readable after the unplug.
  EXPECT_EQ(rig.Exchange(HandFrame(2, 0, 0)), kStatusOk);
  EXPECT_FALSE(rig.keyboard->Present());
  EXPECT_FALSE(rig.backend->StillPresent(kConfigPath));
  EXPECT_EQ(rig.Exchange(HandFrame(13, 0, 0)), -2);
}

TEST(EmulateLatency, OneIntervalToTakeAndOneToAnswer) {
  Rig rig;
  rig.keyboard->SetLatency(std::chrono::milliseconds(200));
  const auto start = Clock::now();
  ASSERT_TRUE(rig.config->Write(HandFrame(1, 0, 0), 1000));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(195));
  // The reply becomes readable one more interval after the take. Only a lower
  // bound is checked: a loaded machine may call Read late, never early.
  std::array<std::uint8_t, 64> r{};
  EXPECT_EQ(rig.config->Read(r, 5000), 64);
  // Both waits count from the same start: 200 ms to take the frame and 200 ms to answer make 400,
  // less 5 of slack.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(395));
}

TEST(EmulateStateFile, CreatedFreshPersistedAtCommitAndShared) {
  test::TempDir dir;
  const std::string path = dir / "kb.state";
  std::string error;
  auto keyboard = OpenEmulatedKeyboard(path, &error);
  ASSERT_TRUE(keyboard) << error;
  // A second open of the same path returns the very same keyboard object, so its users share one
  // memory.
  EXPECT_EQ(OpenEmulatedKeyboard(path, nullptr), keyboard);
  auto fresh = LoadStateFile(path, &error);
  ASSERT_TRUE(fresh) << error;
  EXPECT_EQ(*fresh, *MakeFactoryMemory({}, nullptr));

  auto backend = MakeEmulateBackend(keyboard, path);
  auto config = backend->Open("emulate:" + path + "#ff1c:0092", true, true, &error);
  ASSERT_TRUE(config) << error;
  std::array<std::uint8_t, 64> r{};
  // Reading the reply before returning means the keyboard has handled the frame by the time the
  // file is looked at. An ASSERT in here leaves only the lambda, not the test.
  auto send = [&](const test::Frame64& f) {
    ASSERT_TRUE(config->Write(f, 1000));
    ASSERT_EQ(config->Read(r, 1000), 64);
  };
  send(HandFrame(1, 0, 0));
  // A bank holds 256 bytes, so offset 256 + 250 = 506 is byte 250 of banks[1]. Frame 1 before it
  // opens a transaction, which keeps the change out of the file until frame 2.
  send(HandFrame(17, 2, 256 + 250, {0xAB, 0xCD}));
  EXPECT_EQ(LoadStateFile(path, nullptr)->banks[1][250], fresh->banks[1][250]);  // not yet
  send(HandFrame(2, 0, 0));
  auto saved = LoadStateFile(path, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(saved->banks[1][250], 0xAB);
  EXPECT_EQ(saved->banks[1][251], 0xCD);
  // An unframed write is saved at once.
  send(HandFrame(4, 1, 10, {2}));
  EXPECT_EQ(LoadStateFile(path, nullptr)->info[10], 2);
}

TEST(EmulateStateFile, DamagedFileRefusedAndKept) {
  test::TempDir dir;
  const std::string path = dir / "kb.state";
  ASSERT_TRUE(SaveStateFile(path, *MakeFactoryMemory({}, nullptr), nullptr));
  std::string bytes = test::ReadFile(path);
  // Flipping one bit is sure to change the byte, whatever it held.
  bytes[100] = static_cast<char>(bytes[100] ^ 0x40);
  test::WriteFile(path, bytes);
  std::string error;
  EXPECT_FALSE(OpenEmulatedKeyboard(path, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos) << error;
  // A missing file is created fresh, but a damaged one must stay byte for byte, so that opening it
  // never destroys what is left.
  EXPECT_EQ(test::ReadFile(path), bytes);
}

}  // namespace
}  // namespace tarvolin::vkbd
