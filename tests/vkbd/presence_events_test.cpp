// Presence events of the served virtual keyboard: its socket appearing, plug and
// unplug announced on a Watch connection, the server going away; and the
// presence watch driven by them alone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "core/device/device_link.h"
#include "core/device/hid/vkbd_client.h"
#include "core/device/hid/vkbd_presence.h"
#include "core/device/presence_watch.h"
#include "device/recording_events.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_server.h"

namespace tarvolin::vkbd {
namespace {

using Wake = HidPresenceEvents::Wake;
using namespace std::chrono_literals;

struct ServedRig {
  test::TempDir dir;
  std::string socket = (dir / "kb.sock").string();
  std::shared_ptr<VirtualKeyboard> keyboard = MakeMemoryKeyboard();
  VkbdServer server{keyboard};

  void Serve() {
    std::string error;
    ASSERT_TRUE(server.Start(socket, &error)) << error;
  }
};

// Runs one Wait on its own thread, so the test can act once it sleeps.
class WaitRun {
 public:
  explicit WaitRun(HidPresenceEvents& events) : events_(events) {
    result_ = std::async(std::launch::async, [this] {
      tid_ = test::CurrentThreadId();
      return events_.Wait({}, 60'000);  // never polls: the bound must not matter
    });
  }
  bool Asleep() const { return tid_ != 0 && test::SleepsInPoll(tid_); }
  bool Ended() { return result_.wait_for(0s) == std::future_status::ready; }
  Wake Result() {
    if (result_.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << "the wait did not end";
      events_.Interrupt();
    }
    return result_.get();
  }

 private:
  HidPresenceEvents& events_;
  std::atomic<pid_t> tid_ = 0;
  std::future<Wake> result_;
};

TEST(VkbdPresenceEvents, ServerStartPlugUnplugAndStopEachEndAWait) {
  ServedRig rig;
  auto events = MakeVkbdPresenceEvents(rig.socket);
  struct Step {
    const char* what;
    std::function<void()> act;
  };
  const Step steps[] = {
      {"server starts", [&] { rig.Serve(); }},
      {"unplug", [&] { rig.keyboard->Unplug(); }},
      {"plug", [&] { rig.keyboard->Plug(); }},
      {"server stops", [&] { rig.server.Stop(); }},
      {"server starts again", [&] { rig.Serve(); }},
  };
  for (const Step& step : steps) {
    // A server that stops both hangs up and removes its socket: the second of the
    // two may still be queued and end one more wait at once.
    auto wait = std::make_unique<WaitRun>(*events);
    for (int extra = 0; extra < 2; ++extra) {
      ASSERT_TRUE(test::WaitUntil([&] { return wait->Asleep() || wait->Ended(); })) << step.what;
      if (wait->Asleep()) break;
      EXPECT_EQ(wait->Result(), Wake::Changed);
      wait = std::make_unique<WaitRun>(*events);
    }
    ASSERT_TRUE(test::WaitUntil([&] { return wait->Asleep(); })) << step.what;
    step.act();
    EXPECT_EQ(wait->Result(), Wake::Changed) << step.what;
  }
}

TEST(VkbdPresenceEvents, NothingHappeningMeansNoWakeUp) {
  ServedRig rig;
  rig.Serve();
  auto events = MakeVkbdPresenceEvents(rig.socket);
  WaitRun wait(*events);
  ASSERT_TRUE(test::WaitUntil([&] { return wait.Asleep(); }));
  // Traffic that is no plug or unplug: a request on another connection.
  EXPECT_TRUE(rig.keyboard->Present());
  auto backend = MakeVkbdClientBackend(rig.socket);
  std::vector<HidCollectionInfo> infos;
  ASSERT_TRUE(backend->Enumerate(infos));
  ASSERT_TRUE(test::WaitUntil([&] { return wait.Asleep(); }));
  events->Interrupt();
  EXPECT_EQ(wait.Result(), Wake::Interrupted);
}

TEST(VkbdPresenceEvents, TheWatchConnectsWhenTheServerStartsAndFollowsPlugs) {
  ServedRig rig;
  DeviceLink link(MakeVkbdClientBackend(rig.socket));
  test::RecordingEvents events;
  PresenceWatch watch(link, events);
  watch.Start();
  // The first pass found nobody serving the socket: a later connection starts quiet.
  ASSERT_TRUE(test::WaitUntil([&] { return link.StartQuiet(); }));
  rig.Serve();
  ASSERT_TRUE(events.WaitFor("profile"));
  ASSERT_TRUE(test::WaitUntil([&] { return link.Connected(); }));
  rig.keyboard->Unplug();
  ASSERT_TRUE(events.WaitFor("gone"));
  rig.keyboard->Plug();
  ASSERT_TRUE(events.WaitFor("profile", 2));
  ASSERT_TRUE(test::WaitUntil([&] { return link.Connected(); }));
  rig.server.Stop();
  ASSERT_TRUE(events.WaitFor("gone", 2));
  EXPECT_FALSE(link.Connected());
  watch.Stop();
}

}  // namespace
}  // namespace tarvolin::vkbd
