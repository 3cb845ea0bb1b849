// The presence watch and the consumer-report listener as threads over the
// scripted keyboard: plug, unplug, quiet starts, stop while blocked.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/device/consumer_listener.h"
#include "core/device/presence_watch.h"
#include "fake_link_test.h"
#include "support/wait_state.h"

namespace tarvolin::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

class PresenceTest : public FakeLinkTest {};

TEST_F(PresenceTest, FindsTheKeyboardAndShowsTheWindowOnce) {
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(events.WaitFor("show"));
  EXPECT_TRUE(link->Connected());
  EXPECT_EQ(events.Calls(), (std::vector<std::string>{"profile", "tray 0 141", "show"}));
  // The initial probe read the information block once before the connection.
  const auto frames = kbd->Written();
  ASSERT_EQ(frames.size(), 12u);
  EXPECT_EQ(frames[0][3], kCmdReadInfo);
  EXPECT_EQ(frames[1][3], kCmdReadDefaultKeyPage);
}

TEST_F(PresenceTest, UnplugIsSeenQuicklyAndReplugReadsTheKeyboardAgain) {
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(events.WaitFor("show"));
  // Connected and polling: the watch has asked once whether the keyboard is there.
  ASSERT_TRUE(WaitUntil([&] { return kbd->PresenceCheckCount() >= 1; }));

  const auto unplugged = Clock::now();
  kbd->SetPresent(false);
  ASSERT_TRUE(events.WaitFor("tray 0 128"));
  // About one presence test period; the bound is generous for loaded machines.
  EXPECT_LT(Clock::now() - unplugged, 1000ms);
  EXPECT_FALSE(link->Connected());
  EXPECT_EQ(link->ActiveProfileCache(), -1);
  EXPECT_EQ(events.Count("gone"), 1);
  EXPECT_EQ(events.Count("hide"), 1);

  kbd->ClearWritten();
  kbd->defaultPage.fill(0x77);
  kbd->info[11] = 0x10;
  kbd->SetPresent(true);
  ASSERT_TRUE(events.WaitFor("profile", 2));
  ASSERT_TRUE(events.WaitFor("tray 0 141", 2));
  EXPECT_EQ(link->FactoryKeyMap()[0], 0x77);
  EXPECT_EQ(link->MacroCapacityBytes(), 0x10 * 128);
  EXPECT_EQ(events.Count("show"), 1);  // the window opens by itself only once
}

// With no keyboard at the start the window opens once, to say so; the keyboard
// arriving later fills it without opening it again.
TEST_F(PresenceTest, KeyboardAbsentAtStartOpensTheWindowOnceToSaySo) {
  kbd->SetPresent(false);
  PresenceWatch watch(*link, events);
  watch.Start();
  // Probe and first pass have both listed the devices.
  ASSERT_TRUE(WaitUntil([&] { return kbd->EnumerateCount() >= 2; }));
  ASSERT_TRUE(WaitUntil([&] { return link->StartQuiet(); }));
  EXPECT_EQ(events.Count("show"), 1);
  kbd->SetPresent(true);
  ASSERT_TRUE(events.WaitFor("profile"));
  EXPECT_EQ(events.Count("show"), 1);
}

TEST_F(PresenceTest, StartQuietConnectsWithoutOpeningTheWindow) {
  link->SetStartQuiet(true);
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(events.WaitFor("tray 0 141"));
  EXPECT_EQ(events.Count("show"), 0);
}

TEST_F(PresenceTest, FailedListingDoesNotEndTheWatch) {
  kbd->SetEnumerateFails(true);
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(WaitUntil([&] { return kbd->EnumerateCount() >= 2; }));
  kbd->SetEnumerateFails(false);
  ASSERT_TRUE(events.WaitFor("profile"));
  EXPECT_TRUE(link->Connected());
}

// With events, a failed listing has no event to wait for: the watch looks again
// on its own (it used to wait for the next plug, which a keyboard already there
// never sends).
TEST_F(PresenceTest, AFailedListingIsTriedAgainWithoutAnEvent) {
  kbd->UsePresenceEvents();
  kbd->SetEnumerateFails(true);
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(WaitUntil([&] { return kbd->EnumerateCount() >= 3; }));
  kbd->SetEnumerateFails(false);
  ASSERT_TRUE(events.WaitFor("profile"));
  EXPECT_TRUE(link->Connected());
}

// An unplug and a plug that the backend reports as one change (a virtual
// keyboard's server under load does): the keyboard found gone is looked for at
// once and taken again, with no further change to wait for.
TEST_F(PresenceTest, AReplugSeenAsOneChangeIsTakenAgain) {
  kbd->UsePresenceEvents();
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(events.WaitFor("profile"));
  const int opens = kbd->OpenCount();
  kbd->Replug();
  ASSERT_TRUE(WaitUntil([&] { return kbd->OpenCount() > opens && link->Connected(); }));
  EXPECT_EQ(events.Count("profile"), 2);
}

TEST_F(PresenceTest, OpenErrorIsReportedOncePerReason) {
  kbd->SetOpenFails(true);
  std::mutex mutex;
  std::vector<std::string> reasons;
  PresenceWatch watch(*link, events, [&](const std::string& reason) {
    std::lock_guard lock(mutex);
    reasons.push_back(reason);
  });
  watch.Start();
  ASSERT_TRUE(WaitUntil([&] { return kbd->EnumerateCount() >= 3; }));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_NE(reasons[0].find("cannot open"), std::string::npos);
  }
  // Opened at last: the reason is over.
  kbd->SetOpenFails(false);
  ASSERT_TRUE(events.WaitFor("profile"));
  watch.Stop();
  ASSERT_EQ(reasons.size(), 2u);
  EXPECT_EQ(reasons[1], "");
}

TEST_F(PresenceTest, StopEndsAConnectionWaitingForReplies) {
  kbd->SetDefaultStep({FakeAction::Silent, 0, 0});
  PresenceWatch watch(*link, events);
  watch.Start();
  // Past the probe: the connection handler's first page frame is unanswered.
  ASSERT_TRUE(WaitUntil([&] { return kbd->WrittenCount() >= 5; }));
  const auto stopping = Clock::now();
  watch.Stop();
  EXPECT_LT(Clock::now() - stopping, 500ms);
  EXPECT_FALSE(link->Connected());
  EXPECT_EQ(link->CommandPath(), "");
  EXPECT_EQ(events.Count("message MAIN_DEFAULT_MATRIX_PROMPT"), 0);
}

TEST_F(PresenceTest, StartsAgainAfterStop) {
  PresenceWatch watch(*link, events);
  watch.Start();
  ASSERT_TRUE(events.WaitFor("tray 0 141"));
  watch.Stop();
  EXPECT_FALSE(link->Connected());
  // The tray already shows 141, so the second connection is seen on the link.
  watch.Start();
  ASSERT_TRUE(test::WaitUntil([&] { return link->Connected(); }));
  EXPECT_NE(link->CommandPath(), "");
}

class ListenerTest : public PresenceTest {
 protected:
  std::vector<std::uint16_t> Seen() {
    std::lock_guard lock(mutex);
    return seen;
  }
  ConsumerListener::UsageObserver Observer() {
    return [this](std::uint16_t usage) {
      std::lock_guard lock(mutex);
      seen.push_back(usage);
    };
  }
  std::mutex mutex;
  std::vector<std::uint16_t> seen;
};

TEST_F(ListenerTest, UsagesBecomeFrontEndActionsInOrder) {
  auto backend = kbd->MakeBackend();
  ConsumerListener listener(*backend, events, Observer());
  listener.Start();
  kbd->PushConsumerReport({3, 0x01, 0x04});
  kbd->PushConsumerReport({3, 0x11, 0x18});
  kbd->PushConsumerReport({3, 0x10, 0x18});
  kbd->PushConsumerReport({3, 0xE9, 0x00});  // volume up: nothing to do
  kbd->PushConsumerReport({3, 0x00, 0x00});  // release
  ASSERT_TRUE(WaitUntil([&] { return Seen().size() >= 5; }));
  ASSERT_TRUE(events.WaitFor("tray 0 0"));
  EXPECT_EQ(Seen(), (std::vector<std::uint16_t>{0x0401, 0x1811, 0x1810, 0x00E9, 0}));
  EXPECT_EQ(events.Calls(), (std::vector<std::string>{"lighting", "tray 1 0", "tray 0 0"}));
}

TEST_F(ListenerTest, StopEndsABlockedRead) {
  auto backend = kbd->MakeBackend();
  ConsumerListener listener(*backend, events);
  listener.Start();
  ASSERT_TRUE(WaitUntil([&] { return kbd->WaitingReads(true) == 1; }));
  const auto stopping = Clock::now();
  listener.Stop();
  EXPECT_LT(Clock::now() - stopping, 500ms);
}

TEST_F(ListenerTest, ListensAgainAfterReplug) {
  auto backend = kbd->MakeBackend();
  ConsumerListener listener(*backend, events, Observer());
  listener.Start();
  ASSERT_TRUE(WaitUntil([&] { return kbd->WaitingReads(true) == 1; }));
  const int listings = kbd->EnumerateCount();
  kbd->SetPresent(false);
  // The listener has seen the unplug once it lists the devices again (and finds none).
  ASSERT_TRUE(WaitUntil([&] { return kbd->EnumerateCount() > listings; }));
  kbd->SetPresent(true);
  ASSERT_TRUE(WaitUntil([&] { return kbd->OpenCount() >= 2; }));
  kbd->PushConsumerReport({3, 0x01, 0x04});
  ASSERT_TRUE(events.WaitFor("lighting"));
}

}  // namespace
}  // namespace tarvolin::test
