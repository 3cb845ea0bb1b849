// The exchange tick: called after each report of the thread that set it up,
// never for another thread's exchanges, the innermost one when they nest.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <thread>

#include "core/device/connection.h"
#include "core/device/exchange_tick.h"
#include "core/device/protocol.h"
#include "recording_events.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::test {
namespace {

// The link runs over an emulated keyboard held in memory. It connects in SetUp, before a test
// creates its tick, so the exchanges of connecting are not counted.
class ExchangeTickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(vkbd::MakeMemoryKeyboard()));
    link->SetStartQuiet(true);
    std::string error;
    ASSERT_TRUE(ConnectOnce(*link, events, &error)) << error;
  }
  // The whole block travels in one exchange, so each call should add exactly one tick.
  int ReadInfo() {
    std::array<std::uint8_t, kInfoSize> info{};
    return DevReadInfo(*link, info);
  }
  std::unique_ptr<DeviceLink> link;
  RecordingEvents events;
};

TEST_F(ExchangeTickTest, EachReportOfItsOwnThreadTicksOnce) {
  int ticks = 0;
  {
    const ExchangeTick tick([&] { ++ticks; });
    ASSERT_EQ(ReadInfo(), DEV_OK);
    ASSERT_EQ(ReadInfo(), DEV_OK);
    EXPECT_EQ(ticks, 2);
    // The other thread uses the same link while the tick is alive, which shows that the tick
    // belongs to a thread and not to the link. Joining first keeps the check of the counter free
    // of a race.
    std::thread other([&] { EXPECT_EQ(ReadInfo(), DEV_OK); });
    other.join();
    EXPECT_EQ(ticks, 2);
  }
  // The tick ended with its scope, so this read leaves the count at 2.
  ASSERT_EQ(ReadInfo(), DEV_OK);
  EXPECT_EQ(ticks, 2);
}

TEST_F(ExchangeTickTest, TheInnermostTickIsCalledAndTheOuterOneComesBack) {
  int outer = 0;
  int inner = 0;
  const ExchangeTick outerTick([&] { ++outer; });
  {
    // The inner tick replaces the outer one and does not add to it: the first read counts for
    // inner alone, the second for outer alone.
    const ExchangeTick innerTick([&] { ++inner; });
    ASSERT_EQ(ReadInfo(), DEV_OK);
  }
  ASSERT_EQ(ReadInfo(), DEV_OK);
  EXPECT_EQ(inner, 1);
  EXPECT_EQ(outer, 1);
}

}  // namespace
}  // namespace tarvolin::test
