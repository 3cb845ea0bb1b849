/*
 * Tests the text form of faults and the plan that hands them out frame by frame. ParseFaultSpec
 * turns a text into a spec, or returns nothing and fills the error. FaultPlan takes specs through
 * Add, and each Next stands for one frame and returns what is due on it. Frames are counted from
 * the Add call, so the order of Add and Next decides where a fault lands.
 */
#include <gtest/gtest.h>

#include "vkbd/fault_plan.h"

namespace tarvolin::vkbd {
namespace {

using Kind = FaultSpec::Kind;

TEST(FaultSpecText, ParsesEachForm) {
  struct Case {
    const char* text;
    Kind kind;
    std::uint32_t frame, count, ms;
    std::uint8_t status;
  };
  // The number after @ is the frame and defaults to 1. The value after the colon is a count for
  // noreply, milliseconds for late and stall, and two hex digits for status.
  const Case cases[] = {
      {"noreply:3", Kind::NoReply, 1, 3, 0, 0}, {"late:250", Kind::Late, 1, 1, 250, 0},
      {"late:250@4", Kind::Late, 4, 1, 250, 0}, {"status:ff@3", Kind::Status, 3, 1, 0, 0xFF},
      {"status:FE", Kind::Status, 1, 1, 0, 0xFE}, {"status:00@2", Kind::Status, 2, 1, 0, 0x00},
      {"stall:1500", Kind::Stall, 1, 1, 1500, 0}, {"stall:10@7", Kind::Stall, 7, 1, 10, 0},
      {"unplug@5", Kind::Unplug, 5, 1, 0, 0},
  };
  for (const auto& c : cases) {
    std::string error;
    auto spec = ParseFaultSpec(c.text, &error);
    ASSERT_TRUE(spec) << c.text << ": " << error;
    EXPECT_EQ(spec->kind, c.kind) << c.text;
    EXPECT_EQ(spec->frame, c.frame) << c.text;
    EXPECT_EQ(spec->count, c.count) << c.text;
    EXPECT_EQ(spec->ms, c.ms) << c.text;
    EXPECT_EQ(spec->status, c.status) << c.text;
  }
}

TEST(FaultSpecText, RefusesMalformed) {
  for (const char* text :
       {"", "noreply", "noreply:0", "noreply:2@3", "noreply:x", "late", "late:-1", "late:700000",
        "status:f", "status:fff", "status:zz", "status:ff@0", "stall:", "unplug", "unplug:3",
        "unplug@", "unplug@x", "reboot:1", "late:10@1@2", "late:10 "}) {
    std::string error;
    EXPECT_FALSE(ParseFaultSpec(text, &error)) << '"' << text << '"';
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(FaultPlan, CountsFramesFromWhenAdded) {
  FaultPlan plan;
  EXPECT_FALSE(plan.Next().drop);  // frame 1, before any fault
  plan.Add(*ParseFaultSpec("noreply:2", nullptr));
  plan.Add(*ParseFaultSpec("status:fe@3", nullptr));
  plan.Add(*ParseFaultSpec("unplug@4", nullptr));
  plan.Add(*ParseFaultSpec("late:30@2", nullptr));
  // Frame 1 of these faults is the plan's second frame. The noreply covers f1 and f2, and f2 also
  // carries the delay, so different faults can meet on one frame.
  FrameFaults f1 = plan.Next();
  FrameFaults f2 = plan.Next();
  FrameFaults f3 = plan.Next();
  FrameFaults f4 = plan.Next();
  FrameFaults f5 = plan.Next();
  EXPECT_TRUE(f1.drop);
  EXPECT_TRUE(f2.drop);
  EXPECT_EQ(f2.lateMs, 30u);
  EXPECT_FALSE(f3.drop);
  EXPECT_EQ(f3.status, std::optional<std::uint8_t>(0xFE));
  EXPECT_FALSE(f3.unplugAfter);
  EXPECT_TRUE(f4.unplugAfter);
  EXPECT_FALSE(f4.status);
  EXPECT_FALSE(f5.drop || f5.status || f5.unplugAfter || f5.lateMs || f5.stallMs);
  EXPECT_TRUE(plan.Empty());
}

TEST(FaultPlan, ClearDropsPending) {
  FaultPlan plan;
  plan.Add(*ParseFaultSpec("stall:100@2", nullptr));
  plan.Clear();
  // Passes frame 1, so that the next call is frame 2, where the stall would have been due.
  plan.Next();
  EXPECT_EQ(plan.Next().stallMs, 0u);
}

}  // namespace
}  // namespace tarvolin::vkbd
