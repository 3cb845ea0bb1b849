#include "core/app/profile_follow.h"

#include <gtest/gtest.h>

namespace tarvolin {
namespace {

using A = SwitchAction;
using W = SwitchWait;

const AppProfileSettings kRules{true, false, 0, {{"firefox", 2}, {"A", 1}}};

// One event given to the follower and what it must answer. The active profile
// changes only when the test's keyboard carries out a "switch now".
struct Step {
  enum Kind { kFocus, kOurFocus, kBlockers, kSettings } kind;
  std::vector<std::string> ids;  // kFocus
  SwitchBlockers blockers;       // in force from this step on
  SwitchDecision expect;
};

SwitchDecision Now(int profile, const char* app) { return {A::kSwitchNow, profile, app, W::kNone}; }
SwitchDecision Wait(int profile, const char* app, W why) { return {A::kWait, profile, app, why}; }
const SwitchDecision kNothing{};

void RunSteps(const char* name, const AppProfileSettings& settings, int active, const std::vector<Step>& steps) {
  ProfileFollower follower;
  int n = 0;
  bool wasWaiting = false;
  for (const auto& step : steps) {
    ++n;
    const int shown = step.blockers.keyboardAway ? -1 : active;
    SwitchDecision got;
    switch (step.kind) {
      case Step::kFocus: got = follower.OnFocus(step.ids, false, settings, step.blockers, shown); break;
      case Step::kOurFocus: got = follower.OnFocus({"tarvolin"}, true, settings, step.blockers, shown); break;
      case Step::kBlockers: got = follower.OnBlockersChanged(settings, step.blockers, shown); break;
      case Step::kSettings: got = follower.OnSettingsChanged(settings, step.blockers, shown); break;
    }
    EXPECT_EQ(got.action, step.expect.action) << name << ", step " << n;
    EXPECT_EQ(got.profile, step.expect.profile) << name << ", step " << n;
    EXPECT_EQ(got.appId, step.expect.appId) << name << ", step " << n;
    EXPECT_EQ(got.wait, step.expect.wait) << name << ", step " << n;
    // Our own window answers nothing and leaves a waiting switch waiting.
    const bool waiting = step.kind == Step::kOurFocus ? wasWaiting : got.action == A::kWait;
    EXPECT_EQ(follower.Waiting(), waiting) << name << ", step " << n;
    wasWaiting = follower.Waiting();
    if (got.action == A::kSwitchNow) active = got.profile;
  }
}

TEST(ProfileFollower, Sequences) {
  const SwitchBlockers none{};
  const SwitchBlockers editor{true, false, false, false, false};
  const SwitchBlockers manager{false, true, false, false, false};
  const SwitchBlockers apply{false, false, true, false, false};
  const SwitchBlockers edits{false, false, false, true, false};
  const SwitchBlockers away{false, false, false, false, true};
  const SwitchBlockers editsAndAway{false, false, false, true, true};
  using S = Step;
  RunSteps("rule, then default", kRules, 0,
           {{S::kFocus, {"Navigator", "Firefox"}, none, Now(2, "firefox")},
            {S::kFocus, {"B", "Xmessage"}, none, Now(0, "B")},
            {S::kFocus, {"other"}, none, kNothing}});  // already on the default
  RunSteps("our own window changes nothing", kRules, 0,
           {{S::kFocus, {"A"}, none, Now(1, "A")},
            {S::kOurFocus, {}, none, kNothing},
            {S::kFocus, {"a"}, none, kNothing}});
  RunSteps("editor holds the switch until it closes", kRules, 0,
           {{S::kFocus, {"firefox"}, editor, Wait(2, "firefox", W::kEditorOpen)},
            {S::kOurFocus, {}, editor, kNothing},  // back to the editor: still waiting
            {S::kBlockers, {}, editor, Wait(2, "firefox", W::kEditorOpen)},
            {S::kBlockers, {}, none, Now(2, "firefox")},
            {S::kBlockers, {}, editor, kNothing}});  // nothing waits any more
  RunSteps("the switch waiting is for the application focused last", kRules, 2,
           {{S::kFocus, {"firefox"}, manager, Wait(2, "firefox", W::kProfileManagerOpen)},
            {S::kFocus, {"A"}, manager, Wait(1, "A", W::kProfileManagerOpen)},
            {S::kBlockers, {}, apply, Wait(1, "A", W::kApplyRunning)},
            {S::kBlockers, {}, edits, Wait(1, "A", W::kUnappliedEdits)},
            {S::kBlockers, {}, none, Now(1, "A")}});
  RunSteps("a waiting switch that has become the active profile is dropped", kRules, 2,
           {{S::kFocus, {"A"}, editor, Wait(1, "A", W::kEditorOpen)},
            {S::kFocus, {"firefox"}, editor, Wait(2, "firefox", W::kEditorOpen)},
            {S::kBlockers, {}, none, kNothing}});
  RunSteps("keyboard away, then back", kRules, 0,
           {{S::kFocus, {"firefox"}, away, Wait(2, "firefox", W::kKeyboardAway)},
            {S::kBlockers, {}, editsAndAway, Wait(2, "firefox", W::kUnappliedEdits)},
            {S::kBlockers, {}, away, Wait(2, "firefox", W::kKeyboardAway)},
            {S::kBlockers, {}, none, Now(2, "firefox")}});
  RunSteps("an application with no rule and no default clears a waiting switch",
           AppProfileSettings{true, false, kNoDefaultProfile, {{"firefox", 2}}}, 0,
           {{S::kFocus, {"firefox"}, editor, Wait(2, "firefox", W::kEditorOpen)},
            {S::kFocus, {"B"}, editor, kNothing},
            {S::kBlockers, {}, none, kNothing},
            {S::kFocus, {"firefox"}, none, Now(2, "firefox")},
            {S::kFocus, {"B"}, none, kNothing}});
  RunSteps("rules off: nothing ever", AppProfileSettings{false, false, 0, {{"firefox", 2}}}, 1,
           {{S::kFocus, {"firefox"}, none, kNothing},
            {S::kFocus, {"firefox"}, editor, kNothing},
            {S::kBlockers, {}, none, kNothing},
            {S::kSettings, {}, none, kNothing}});
  RunSteps("no window focused gives the default", kRules, 2, {{S::kFocus, {}, none, Now(0, "")}});
}

// Two focus changes faster than one switch (A then B, as a script may report
// them): B is decided while the keyboard still shows the profile before A's, and
// again once A's switch has ended.
TEST(ProfileFollower, FocusChangedWhileASwitchRunsIsDecidedAgainWhenItEnds) {
  ProfileFollower follower;
  EXPECT_EQ(follower.OnFocus({"A"}, false, kRules, {}, 0), Now(1, "A"));
  const auto askedForA = follower.Inputs();
  EXPECT_EQ(follower.OnFocus({"B"}, false, kRules, {}, 0), kNothing);  // 0 is B's, but A's switch runs
  EXPECT_EQ(follower.OnSwitchEnded(askedForA, kRules, {}, 1), Now(0, "B"));
  // Nothing changed while B's switch ran: made or failed, nothing more is asked.
  const auto askedForB = follower.Inputs();
  EXPECT_EQ(follower.OnSwitchEnded(askedForB, kRules, {}, 0), kNothing);
  EXPECT_EQ(follower.OnSwitchEnded(askedForB, kRules, {}, 1), kNothing);
  // Our own window in the meantime is no change; rules edited in the meantime are.
  EXPECT_EQ(follower.OnFocus({"firefox"}, false, kRules, {}, 0), Now(2, "firefox"));
  const auto askedForFirefox = follower.Inputs();
  EXPECT_EQ(follower.OnFocus({"tarvolin"}, true, kRules, {}, 0), kNothing);
  EXPECT_EQ(follower.OnSwitchEnded(askedForFirefox, kRules, {}, 2), kNothing);
  AppProfileSettings edited = kRules;
  edited.rules[0].profile = 1;
  EXPECT_EQ(follower.OnSettingsChanged(edited, {}, 2), Now(1, "firefox"));
  const auto askedForEdit = follower.Inputs();
  edited.rules[0].profile = 2;  // edited back before the switch to 1 ended
  EXPECT_EQ(follower.OnSettingsChanged(edited, {}, 2), kNothing);
  EXPECT_EQ(follower.OnSwitchEnded(askedForEdit, edited, {}, 1), Now(2, "firefox"));
  // The switch ended while an editor opened: it waits.
  EXPECT_EQ(follower.OnFocus({"B"}, false, kRules, {}, 2), Now(0, "B"));
  const auto askedForB2 = follower.Inputs();
  EXPECT_EQ(follower.OnFocus({"A"}, false, kRules, {}, 2), Now(1, "A"));
  EXPECT_EQ(follower.OnSwitchEnded(askedForB2, kRules, {true}, 0), Wait(1, "A", W::kEditorOpen));
  EXPECT_TRUE(follower.Waiting());
}

TEST(ProfileFollower, RulesChangedWhileRunningTakeEffect) {
  ProfileFollower follower;
  AppProfileSettings settings{false, false, kNoDefaultProfile, {{"firefox", 2}}};
  EXPECT_EQ(follower.OnSettingsChanged(settings, {}, 0), kNothing);  // no focus seen yet
  EXPECT_EQ(follower.OnFocus({"firefox"}, false, settings, {}, 0), kNothing);
  settings.enabled = true;  // turned on from the tray
  EXPECT_EQ(follower.OnSettingsChanged(settings, {}, 0), Now(2, "firefox"));
  settings.rules[0].profile = 1;  // edited with tarvolinctl
  EXPECT_EQ(follower.OnSettingsChanged(settings, {}, 2), Now(1, "firefox"));
  EXPECT_EQ(follower.OnSettingsChanged(settings, {true}, 2), Wait(1, "firefox", W::kEditorOpen));
  settings.enabled = false;  // turned off while waiting
  EXPECT_EQ(follower.OnSettingsChanged(settings, {true}, 2), kNothing);
  EXPECT_FALSE(follower.Waiting());
  EXPECT_EQ(follower.OnBlockersChanged(settings, {}, 2), kNothing);
}

}  // namespace
}  // namespace tarvolin
