// Hot-plug events of hidraw nodes where udev does not run: inotify on the device
// folder, and the hang-up of the held node.
#include "core/device/hid/hidraw_hotplug.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <future>

#include "core/platform/unique_fd.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"

namespace tarvolin {
namespace {

using Wake = HidPresenceEvents::Wake;
using namespace std::chrono_literals;

struct HotplugRig {
  test::TempDir dir;
  HidrawRoots roots{(dir / "sys").string(), (dir / "dev").string(), (dir / "no-udev").string()};
  std::unique_ptr<HidPresenceEvents> events;
  std::atomic<pid_t> waiter = 0;

  HotplugRig() {
    std::filesystem::create_directories(roots.dev);
    events = MakeHidrawPresenceEvents(roots);
  }
  // Waits on another thread; the pollMs given must not matter, since the folder is watched.
  std::future<Wake> StartWait(std::string held = {}) {
    waiter = 0;
    return std::async(std::launch::async, [this, held] {
      waiter = test::CurrentThreadId();
      return events->Wait(held, 60'000);
    });
  }
  bool Asleep() { return waiter != 0 && test::SleepsInPoll(waiter); }
  // The wait's result; a wait that never ends is interrupted and fails the test.
  Wake Result(std::future<Wake>& f) {
    if (f.wait_for(10s) != std::future_status::ready) {
      ADD_FAILURE() << "the wait did not end";
      events->Interrupt();
    }
    return f.get();
  }
  std::string Node(const char* name) { return roots.dev + "/" + name; }
};

TEST(HidrawHotplug, ANodeThatAppearsOrGoesEndsTheWait) {
  HotplugRig rig;
  auto wait = rig.StartWait();
  ASSERT_TRUE(test::WaitUntil([&] { return rig.Asleep(); }));
  test::WriteFile(rig.Node("hidraw5"), "");
  EXPECT_EQ(rig.Result(wait), Wake::Changed);

  wait = rig.StartWait();
  ASSERT_TRUE(test::WaitUntil([&] { return rig.Asleep(); }));
  std::filesystem::remove(rig.Node("hidraw5"));
  EXPECT_EQ(rig.Result(wait), Wake::Changed);

  // udev gives a new node its group and mode after devtmpfs made it.
  test::WriteFile(rig.Node("hidraw6"), "");
  wait = rig.StartWait();
  EXPECT_EQ(rig.Result(wait), Wake::Changed);  // the creation, queued before the wait
  wait = rig.StartWait();
  ASSERT_TRUE(test::WaitUntil([&] { return rig.Asleep(); }));
  ASSERT_EQ(::chmod(rig.Node("hidraw6").c_str(), 0660), 0);
  EXPECT_EQ(rig.Result(wait), Wake::Changed);
}

TEST(HidrawHotplug, OtherNodesDoNotWakeTheWatch) {
  HotplugRig rig;
  for (const char* name : {"tty5", "hidrawx", "hidraw", "sda1"}) test::WriteFile(rig.Node(name), "");
  auto wait = rig.StartWait();
  // Those events were read and the wait went back to sleep; only the interrupt ends it.
  ASSERT_TRUE(test::WaitUntil([&] { return rig.Asleep(); }));
  rig.events->Interrupt();
  EXPECT_EQ(rig.Result(wait), Wake::Interrupted);
  // An interrupt holds for every later wait too.
  EXPECT_EQ(rig.events->Wait({}, 60'000), Wake::Interrupted);
}

TEST(HidrawHotplug, TheHeldNodeHangingUpEndsTheWait) {
  HotplugRig rig;
  // A FIFO stands in for the node: its reader sees POLLHUP once the last writer
  // closes, as a hidraw handle does once its device is gone.
  const std::string node = rig.Node("hidraw7");
  ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
  UniqueFd writer(::open(node.c_str(), O_RDWR | O_CLOEXEC));
  ASSERT_TRUE(writer.Valid());
  const std::string held = node + "#ff1c:0092";
  auto wait = rig.StartWait(held);
  EXPECT_EQ(rig.Result(wait), Wake::Changed);  // the node's creation
  wait = rig.StartWait(held);
  ASSERT_TRUE(test::WaitUntil([&] { return rig.Asleep(); }));
  writer.Reset();
  EXPECT_EQ(rig.Result(wait), Wake::Changed);
}

}  // namespace
}  // namespace tarvolin
