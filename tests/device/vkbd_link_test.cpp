// The whole stack against the virtual keyboard: commands, result codes from
// injected faults, the presence watch on unplug and plug, and the consumer events.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/device/connection.h"
#include "core/device/consumer_listener.h"
#include "core/device/device_frame.h"
#include "core/device/device_info.h"
#include "core/device/presence_watch.h"
#include "recording_events.h"
#include "support/wait_state.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A value has to be returned, which rules out ASSERT here; a text that does not parse marks the
// test as failed and goes on with a default fault.
vkbd::FaultSpec Fault(const char* text) {
  std::string error;
  auto spec = vkbd::ParseFaultSpec(text, &error);
  EXPECT_TRUE(spec) << error;
  return spec.value_or(vkbd::FaultSpec{});
}

class VkbdLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kb = vkbd::MakeMemoryKeyboard();
    link = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(kb));
    // The observer adds frames under the mutex because the watch tests send them from another
    // thread while the test reads the list.
    kb->SetFrameObserver([this](Bytes frame) {
      std::lock_guard lock(mutex);
      frames.emplace_back(frame.begin(), frame.end());
    });
  }
  // Runs one real connection without the window, then drops its frames so that a test counts only
  // its own. An ASSERT that fails in here leaves this helper, not the calling test.
  void Connect() {
    link->SetStartQuiet(true);
    std::string error;
    ASSERT_TRUE(ConnectOnce(*link, events, &error)) << error;
    Clear();
  }
  std::vector<std::vector<std::uint8_t>> Frames() {
    std::lock_guard lock(mutex);
    return frames;
  }
  // Only the frames are dropped. The recorded events stay, so a test that waits for an event after
  // this must count the earlier ones too.
  void Clear() {
    std::lock_guard lock(mutex);
    frames.clear();
  }
  std::shared_ptr<vkbd::VirtualKeyboard> kb;
  std::unique_ptr<DeviceLink> link;
  RecordingEvents events;
  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> frames;
};

TEST_F(VkbdLinkTest, ConnectionReadsTheKeyboardsOwnFactoryPage) {
  Connect();
  EXPECT_EQ(link->FactoryKeyMap(), vkbd::DefaultKeyPage());
  EXPECT_NE(link->FactoryKeyMap(), BuiltInFactoryKeyMap());  // the G keys come from the keyboard
  // The keyboard reports its macro area in units of 128 bytes, and the link turns them into bytes.
  EXPECT_EQ(link->MacroCapacityBytes(), vkbd::kDefaultMacroUnits * 128);
}

TEST_F(VkbdLinkTest, KnownFramesReachTheKeyboard) {
  Connect();
  ASSERT_EQ(DevBegin(*link), DEV_OK);
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link, info), DEV_OK);
  // The copy is taken before DevEnd, so it holds just the begin and read frames.
  const auto got = Frames();
  ASSERT_EQ(got.size(), 2u);
  std::vector<std::uint8_t> begin(64, 0);
  begin[0] = 4;
  begin[1] = 1;
  begin[3] = 1;
  EXPECT_EQ(got[0], begin);
  const std::vector<std::uint8_t> head{0x04, 0x33, 0x00, 0x03, 0x30, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(head.begin(), head.end(), got[1].begin()));
  EXPECT_EQ(DevEnd(*link), DEV_OK);
}

TEST_F(VkbdLinkTest, PagesAndMacroAreaRoundTrip) {
  Connect();
  std::array<std::uint8_t, kKeyPageSize> page{};
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i * 13);
  // Sized from what the keyboard reported while connecting, so the whole macro area is written and
  // its last chunk is covered too.
  std::vector<std::uint8_t> macros(static_cast<std::size_t>(link->MacroCapacityBytes()));
  for (std::size_t i = 0; i < macros.size(); ++i) macros[i] = static_cast<std::uint8_t>(i * 7 + 1);
  ASSERT_EQ(DevBegin(*link), DEV_OK);
  ASSERT_EQ(DevWriteMacroArea(*link, macros), DEV_OK);
  ASSERT_EQ(DevWriteKeyPage(*link, page, 1), DEV_OK);
  ASSERT_EQ(DevEnd(*link), DEV_OK);
  std::array<std::uint8_t, kKeyPageSize> back{};
  ASSERT_EQ(DevReadKeyPage(*link, back, 1), DEV_OK);
  EXPECT_EQ(back, page);
  std::vector<std::uint8_t> macrosBack(macros.size());
  ASSERT_EQ(DevReadMacroArea(*link, macrosBack), DEV_OK);
  EXPECT_EQ(macrosBack, macros);
  // Looks into the keyboard's own memory as well: a wrong address used by both the write and the
  // read would still round-trip.
  EXPECT_EQ(kb->Model().Snapshot().pages[1], page);
}

TEST_F(VkbdLinkTest, SetActiveProfileWritesTheBlockBackWithOnlyByteTenChanged) {
  Connect();
  const auto before = kb->Model().Snapshot().info;
  // The switch to profile 1 is a real change only if the keyboard starts on profile 0.
  ASSERT_EQ(before[10], 0);
  ASSERT_EQ(SetActiveProfile(*link, 1), DEV_OK);
  const auto got = Frames();
  // One frame reads the block and one writes it back. The data follows the 8 header bytes, hence
  // the + 8 below.
  ASSERT_EQ(got.size(), 2u);
  auto expected = before;
  expected[10] = 1;
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got[1].begin() + 8));
  EXPECT_EQ(kb->Model().Snapshot().info, expected);
}

TEST_F(VkbdLinkTest, NoReplyAfterFourAttempts) {
  Connect();
  kb->AddFault(Fault("noreply:4"));
  EXPECT_EQ(DevTest(*link), DEV_NO_REPLY);
  EXPECT_EQ(Frames().size(), 4u);
  // The first fault was used up by its four frames, so this one starts afresh and leaves exactly
  // one attempt to be answered.
  kb->AddFault(Fault("noreply:3"));
  EXPECT_EQ(DevTest(*link), DEV_OK);  // the fourth attempt is answered
}

TEST_F(VkbdLinkTest, StalledWriteFailsWithoutRetry) {
  Connect();
  // The stall outlasts the write deadline, so the call must return because of the deadline and not
  // because the keyboard took the frame at last.
  kb->AddFault(Fault("stall:1500"));
  const auto start = Clock::now();
  EXPECT_EQ(DevTest(*link), DEV_WRITE_FAILED);
  const auto elapsed = Clock::now() - start;
  EXPECT_GE(elapsed, std::chrono::milliseconds(kWriteTimeoutMs - 50));
  EXPECT_LT(elapsed, 3s);
}

TEST_F(VkbdLinkTest, TheAnswerToAStalledWriteIsNotTakenForTheNextRequest) {
  Connect();
  // The write gives up at its deadline; the keyboard takes the frame 200 ms later
  // and answers it behind the next request's write.
  kb->AddFault(Fault("stall:1200"));
  // The failed request and the next one ask for different data, so a factory page chunk taken as
  // the answer would not match the information block.
  std::array<std::uint8_t, kKeyPageSize> page{};
  EXPECT_EQ(DevReadDefaultKeyPage(*link, page), DEV_WRITE_FAILED);
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link, info), DEV_OK);
  EXPECT_EQ(info, kb->Model().Snapshot().info);
}

TEST_F(VkbdLinkTest, StatusBytesFromTheKeyboard) {
  Connect();
  kb->AddFault(Fault("status:ff"));
  EXPECT_EQ(DevTest(*link), DEV_STATUS_FF);
  kb->AddFault(Fault("status:fe"));
  EXPECT_EQ(DevTest(*link), DEV_STATUS_FE);
  // Each status fault is spent on one frame, so the keyboard answers normally again.
  EXPECT_EQ(DevTest(*link), DEV_OK);
}

TEST_F(VkbdLinkTest, StatusFeOnThirdFrameOfPageWriteSendsNothingMore) {
  Connect();
  const auto pageBefore = kb->Model().Snapshot().pages[0];
  std::array<std::uint8_t, kKeyPageSize> page{};
  page.fill(0xAA);
  // The number after @ counts frames from one, so this is the third frame. Two chunks of 56 bytes
  // come before it, which gives the 112 below.
  kb->AddFault(Fault("status:fe@3"));
  EXPECT_EQ(DevWriteKeyPage(*link, page, 0), DEV_STATUS_FE);
  EXPECT_EQ(Frames().size(), 3u);
  const auto pageAfter = kb->Model().Snapshot().pages[0];
  // The first two chunks were taken, the refused third and the rest were not.
  EXPECT_TRUE(std::all_of(pageAfter.begin(), pageAfter.begin() + 112, [](auto b) { return b == 0xAA; }));
  EXPECT_TRUE(std::equal(pageAfter.begin() + 112, pageAfter.end(), pageBefore.begin() + 112));
}

TEST_F(VkbdLinkTest, KeyboardRefusesWhatDoesNotFitItsArea) {
  Connect();
  std::array<std::uint8_t, kFrameDataSize> chunk{};
  // A length of 56 and an offset of 250 both fit the frame, so the link sends the request. It is
  // the keyboard that refuses a range ending at 306, and its status comes back as the result.
  EXPECT_EQ(DevReadParams(*link, chunk, 56, 250), DEV_STATUS_FE);
}

TEST_F(VkbdLinkTest, BadPageSendsNothing) {
  Connect();
  std::array<std::uint8_t, kKeyPageSize> page{};
  EXPECT_EQ(DevWriteKeyPage(*link, page, 3), DEV_BAD_PAGE);
  EXPECT_EQ(DevReadKeyPage(*link, page, 3), DEV_BAD_PAGE);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(VkbdLinkTest, LateReplyDoesNotShiftLaterAnswers) {
  Connect();
  kb->AddFault(Fault("late:400"));
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link, info), DEV_OK);
  EXPECT_EQ(info, kb->Model().Snapshot().info);
  // The answer to the retry followed the late one and waits, readable, for the next
  // exchange to skip it.
  ASSERT_TRUE(WaitUntil([&] { return kb->ReadableReports(vkbd::kConfigCollection) == 1; }));
  std::array<std::uint8_t, kFrameDataSize> params{};
  ASSERT_EQ(DevReadParams(*link, params, 42, 0), DEV_OK);
  const auto area = kb->Model().Snapshot().params;
  // Only the 42 bytes asked for are compared; what follows them in the buffer is not part of this
  // check.
  EXPECT_TRUE(std::equal(params.begin(), params.begin() + 42, area.begin()));
}

// In the test before, the left-over answer was already waiting when the next request began. Here
// it is still on its way, so emptying the channel before the write would not be enough.
TEST_F(VkbdLinkTest, TheAnswerToARetryIsNotTakenForTheNextRequest) {
  Connect();
  // A slow keyboard: replies 240 ms after the write. The first attempt's answer
  // comes late, the retry reads it, and the retry's own answer follows 20 ms
  // later, after the next request has been written.
  kb->SetLatency(120ms);
  kb->AddFault(Fault("late:400"));
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link, info), DEV_OK);
  std::array<std::uint8_t, kFrameDataSize> params{};
  ASSERT_EQ(DevReadParams(*link, params, 42, 0), DEV_OK);
  const auto area = kb->Model().Snapshot().params;
  EXPECT_TRUE(std::equal(params.begin(), params.begin() + 42, area.begin()));
}

TEST_F(VkbdLinkTest, UnplugDuringATransferFailsIt) {
  Connect();
  kb->AddFault(Fault("unplug@2"));
  std::array<std::uint8_t, kKeyPageSize> page{};
  const int rc = DevReadKeyPage(*link, page, 0);
  // The exact code is left open, since the loss may show up in a write or in a wait for a reply.
  // What counts is that none of the other eight frames follows.
  EXPECT_NE(rc, DEV_OK);
  EXPECT_EQ(Frames().size(), 2u);
}

TEST_F(VkbdLinkTest, DisconnectedSendsNothing) {
  Connect();
  // Only the link's flag changes and the keyboard stays plugged in, so it is the flag alone that
  // holds the frames back.
  link->SetConnected(false);
  EXPECT_EQ(DevBegin(*link), DEV_NO_REPLY);
  EXPECT_EQ(DevEnterBoot(*link), 0);
  EXPECT_TRUE(Frames().empty());
}

TEST_F(VkbdLinkTest, BootCommandIsWrittenAndNeverAnswered) {
  Connect();
  // The 1 stands for a completed write; that the keyboard acted on it is read from its model
  // below.
  EXPECT_EQ(DevEnterBoot(*link), 1);
  ASSERT_EQ(Frames().size(), 1u);
  EXPECT_EQ(Frames()[0][3], 0xEE);
  EXPECT_TRUE(kb->Model().InBootLoader());
}

TEST_F(VkbdLinkTest, PresenceWatchFollowsUnplugAndPlug) {
  PresenceWatch watch(*link, events);
  watch.Start();
  // "show" is the last step of connecting: from here the watch only polls.
  ASSERT_TRUE(events.WaitFor("show"));
  const auto unplugged = Clock::now();
  kb->Unplug();
  ASSERT_TRUE(events.WaitFor("gone"));
  EXPECT_LT(Clock::now() - unplugged, 1000ms);  // about 100 ms; generous for loaded machines
  EXPECT_TRUE(events.WaitFor("tray 0 128"));
  EXPECT_FALSE(link->Connected());

  // Changed while unplugged, so the new byte can reach the link only if the page is read again
  // after the plug.
  kb->Edit([](vkbd::FirmwareMemory& m) { m.defaultPage[0] = 0x42; });
  Clear();
  kb->Plug();
  // The first "profile" came from the first connection and is still recorded, so the new one is
  // the second.
  ASSERT_TRUE(events.WaitFor("profile", 2));
  EXPECT_EQ(link->FactoryKeyMap()[0], 0x42);
  std::size_t defaultPageFrames = 0;
  std::size_t infoFrames = 0;
  for (const auto& f : Frames()) {
    defaultPageFrames += f[3] == kCmdReadDefaultKeyPage ? 1 : 0;
    infoFrames += f[3] == kCmdReadInfo ? 1 : 0;
  }
  // Ten frames carry one page of 512 bytes. Together with the single information read this shows
  // that a reconnect reads each of them once.
  EXPECT_EQ(defaultPageFrames, 10u);
  EXPECT_EQ(infoFrames, 1u);
  EXPECT_EQ(events.Count("show"), 1);
}

TEST_F(VkbdLinkTest, StoppingTheWatchReleasesAThreadWaitingOnTheKeyboard) {
  // Far more than one command's four attempts, so no retry gets an answer and ends the wait early.
  kb->AddFault(Fault("noreply:1000"));
  PresenceWatch watch(*link, events);
  watch.Start();
  // The probe's frame went unanswered and the watch waits for its reply.
  ASSERT_TRUE(WaitUntil([&] { return kb->FramesReceived() >= 1 && kb->WaitingReads() == 1; }));
  const auto stopping = Clock::now();
  watch.Stop();
  EXPECT_LT(Clock::now() - stopping, 500ms);
  EXPECT_FALSE(link->Connected());
}

TEST_F(VkbdLinkTest, ConsumerUsagesReachTheFrontEnd) {
  // The listener works on the backend directly, so no connection is made first.
  ConsumerListener listener(link->Backend(), events);
  listener.Start();
  // The listener opens the consumer collection on its own schedule; repeat until
  // it hears one.
  bool heard = false;
  // Up to 100 tries of 50 ms each, about 5 seconds in all. Reports sent before the collection is
  // open may go unheard.
  for (int i = 0; i < 100 && !heard; ++i) {
    kb->SendConsumer(0x0401);
    heard = events.WaitFor("lighting", 1, 50ms);
  }
  ASSERT_TRUE(heard);
  kb->SendConsumer(0x1811);
  kb->SendConsumer(0x1810);
  ASSERT_TRUE(events.WaitFor("tray 0 0"));
  const auto calls = events.Calls();
  // The loop above may have caused several "lighting" calls, so positions are compared instead of
  // the whole list. If "tray 1 0" is missing, find returns the end, which is not before the other,
  // and the test fails.
  const auto alert = std::find(calls.begin(), calls.end(), "tray 1 0");
  const auto normal = std::find(calls.begin(), calls.end(), "tray 0 0");
  EXPECT_LT(alert, normal);
}

}  // namespace
}  // namespace tarvolin::test
