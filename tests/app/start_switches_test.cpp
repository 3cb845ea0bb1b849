/*
 * Feeds tables of rows to the argument parser and to the message dispatcher, comparing each answer
 * with the one written in its row. Messages go to a recorder that counts the calls it receives, so
 * a row proves both what ran and what did not.
 */
#include <gtest/gtest.h>

#include "core/app/command_line.h"
#include "core/app/instance_messages.h"
#include "core/common/core_events.h"

namespace tarvolin {
namespace {

using S = StartSwitch;

TEST(StartSwitches, WholeWordsWithoutCaseInOrder) {
  struct Case {
    std::vector<std::string> args;
    std::vector<S> expected;
  };
  // Arguments that are no switch are skipped without ending the parse: "/Kill", "x", "/Start"
  // still gives kKill, then kStart.
  const Case cases[] = {
      {{}, {}},
      {{"/Start"}, {S::kStart}},
      {{"/start"}, {S::kStart}},
      {{"/START"}, {S::kStart}},
      {{"/Kill"}, {S::kKill}},
      {{"/kILL"}, {S::kKill}},
      {{"/Start", "/Kill"}, {S::kStart, S::kKill}},
      {{"/Kill", "x", "/Start"}, {S::kKill, S::kStart}},
      {{"/Starts", "Start", "-Start", "/Kil", " /Kill", "/Kill "}, {}},
      {{"/Start/Kill"}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseStartSwitches(c.args), c.expected) << ::testing::PrintToString(c.args);
  }
}

TEST(InstanceMessages, OnlyMatchingGuardsAct) {
  struct Recorder : CoreEvents {
    int show = 0;
    int exit = 0;
    void ShowMain() override { ++show; }
    void ExitApp() override { ++exit; }
  };
  struct Case {
    InstanceMessage message;
    bool acted;
    int show;
    int exit;
  };
  const Case cases[] = {
      {{0x5350, 0x4F50454E, 0}, true, 1, 0},
      {{0x4D4B, 0x4C4C494B, 0}, true, 0, 1},
      {{0x5350, 0x4C4C494B, 0}, false, 0, 0},  // guards swapped
      {{0x4D4B, 0x4F50454E, 0}, false, 0, 0},
      {{0x5350, 0, 0}, false, 0, 0},
      {{0x4D4E, 0x494E4954, 0}, false, 0, 0},  // not a hand-over message
      {{0x5350, 0x4F50454E, 5}, true, 1, 0},  // the parameter is not looked at
  };
  for (const auto& c : cases) {
    // A new recorder for each row keeps the counts of one message out of the next.
    Recorder rec;
    EXPECT_EQ(DispatchInstanceMessage(rec, c.message), c.acted) << std::hex << c.message.message;
    // Only the exit may ask the user, so only its sender is told to hold on.
    EXPECT_EQ(MayWaitForUser(c.message), c.exit == 1);
    EXPECT_EQ(rec.show, c.show);
    EXPECT_EQ(rec.exit, c.exit);
  }
  // The rows above spell the numbers out too, so changing a constant alone fails here.
  EXPECT_EQ(kShowMainMessage.message, 0x5350u);
  EXPECT_EQ(kShowMainMessage.guard, 0x4F50454Eu);
  EXPECT_EQ(kExitAppMessage.message, 0x4D4Bu);
  EXPECT_EQ(kExitAppMessage.guard, 0x4C4C494Bu);
}

}  // namespace
}  // namespace tarvolin
