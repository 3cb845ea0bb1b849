/*
 * Answers each reported change with nothing, switch now or wait. The event methods filter out what
 * needs no decision and pass the rest to Decide, which works from the stored ids and sets
 * waiting_. The caller hands the Inputs() value of a switch back to OnSwitchEnded, which compares
 * it with the current count.
 */
#include "core/app/profile_follow.h"

namespace tarvolin {

SwitchWait FirstBlocker(const SwitchBlockers& blockers) {
  if (blockers.editorOpen) return SwitchWait::kEditorOpen;
  if (blockers.profileManagerOpen) return SwitchWait::kProfileManagerOpen;
  if (blockers.applyRunning) return SwitchWait::kApplyRunning;
  if (blockers.unappliedEdits) return SwitchWait::kUnappliedEdits;
  if (blockers.keyboardAway) return SwitchWait::kKeyboardAway;
  return SwitchWait::kNone;
}

SwitchDecision ProfileFollower::OnFocus(const std::vector<std::string>& ids, bool ours,
                                        const AppProfileSettings& settings, const SwitchBlockers& blockers,
                                        int activeProfile) {
  if (ours) return {};  // a waiting switch keeps waiting for the application left behind
  ids_ = ids;
  focusSeen_ = true;
  ++inputs_;
  return Decide(settings, blockers, activeProfile);
}

SwitchDecision ProfileFollower::OnBlockersChanged(const AppProfileSettings& settings,
                                                  const SwitchBlockers& blockers, int activeProfile) {
  // Blocker changes do not raise inputs_, as they alter when a switch happens, not which one is
  // wanted.
  if (!waiting_) return {};
  return Decide(settings, blockers, activeProfile);
}

SwitchDecision ProfileFollower::OnSettingsChanged(const AppProfileSettings& settings,
                                                  const SwitchBlockers& blockers, int activeProfile) {
  // Until a first focus is taken in, ids_ is empty and Decide could pick the default profile for
  // no application.
  if (!focusSeen_) return {};
  ++inputs_;
  return Decide(settings, blockers, activeProfile);
}

SwitchDecision ProfileFollower::OnSwitchEnded(std::uint64_t asked, const AppProfileSettings& settings,
                                              const SwitchBlockers& blockers, int activeProfile) {
  if (asked == inputs_) return {};  // a switch that failed is not asked for again
  return Decide(settings, blockers, activeProfile);
}

SwitchDecision ProfileFollower::Decide(const AppProfileSettings& settings, const SwitchBlockers& blockers,
                                       int activeProfile) {
  // Cleared first, so every return except the waiting one ends an earlier wait.
  waiting_ = false;
  if (!settings.enabled) return {};
  SwitchDecision decision;
  if (const auto rule = MatchAppProfileRule(settings.rules, ids_)) {
    decision.profile = settings.rules[*rule].profile;
    decision.appId = settings.rules[*rule].appId;
  } else if (settings.defaultProfile != kNoDefaultProfile) {
    decision.profile = settings.defaultProfile;
    decision.appId = ids_.empty() ? std::string() : ids_.front();
  } else {
    return {};  // leave the profile alone
  }
  // Blockers come before the comparison with the active profile: if both profiles are 2 and an
  // editor is open, the answer is kWait, and after it closes, kNothing.
  decision.wait = FirstBlocker(blockers);
  if (decision.wait != SwitchWait::kNone) {
    waiting_ = true;
    decision.action = SwitchAction::kWait;
    return decision;
  }
  if (decision.profile == activeProfile) return {};
  decision.action = SwitchAction::kSwitchNow;
  return decision;
}

}  // namespace tarvolin
