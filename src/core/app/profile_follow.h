#pragma once
// Decides when the keyboard's hardware profile follows the focused application.
// Plain state, no threads and no clock: the caller reports focus changes and
// changes of the things that hold a switch back, and carries out what it is told.
//
// The application that counts is the last focused window that is not one of ours:
// focusing our own windows changes nothing. A switch that is held back (an editor
// or the profile manager is open, an Apply runs, the window holds unapplied edits,
// the keyboard is away) waits, and is made when nothing holds it back any more,
// for the application that is focused then. A switch takes a while: a change that
// comes meanwhile is decided against the profile the keyboard still shows, and so
// once more when the switch ends.
#include <cstdint>
#include <string>
#include <vector>

#include "core/app/app_profile_rules.h"

namespace tarvolin {

struct SwitchBlockers {
  bool editorOpen = false;
  bool profileManagerOpen = false;
  bool applyRunning = false;
  bool unappliedEdits = false;
  bool keyboardAway = false;
};

enum class SwitchAction { kNothing, kSwitchNow, kWait };

// Why a switch waits, the first that holds in this order.
enum class SwitchWait { kNone, kEditorOpen, kProfileManagerOpen, kApplyRunning, kUnappliedEdits, kKeyboardAway };

struct SwitchDecision {
  SwitchAction action = SwitchAction::kNothing;
  int profile = -1;     // the profile to make active (switch now or wait)
  std::string appId;    // the rule's id, or the focused window's first id for the default
  SwitchWait wait = SwitchWait::kNone;
  bool operator==(const SwitchDecision&) const = default;
};

SwitchWait FirstBlocker(const SwitchBlockers& blockers);

class ProfileFollower {
 public:
  // The focus moved to a window with these ids; `ours` when it is one of our own
  // windows. `activeProfile` is the keyboard's active profile (-1: unknown).
  SwitchDecision OnFocus(const std::vector<std::string>& ids, bool ours, const AppProfileSettings& settings,
                         const SwitchBlockers& blockers, int activeProfile);
  // Something that held a switch back changed (or the keyboard came back): a
  // waiting switch is decided again.
  SwitchDecision OnBlockersChanged(const AppProfileSettings& settings, const SwitchBlockers& blockers,
                                   int activeProfile);
  // The rules changed: the application focused now is decided again.
  SwitchDecision OnSettingsChanged(const AppProfileSettings& settings, const SwitchBlockers& blockers,
                                   int activeProfile);

  // A switch asked for when Inputs() was `asked` has ended, made or not: if the
  // focus or the rules changed since, the application focused now is decided again.
  SwitchDecision OnSwitchEnded(std::uint64_t asked, const AppProfileSettings& settings,
                               const SwitchBlockers& blockers, int activeProfile);

  // Counts the focus and rules changes taken in; kept with each switch asked for.
  std::uint64_t Inputs() const { return inputs_; }
  bool Waiting() const { return waiting_; }
  const std::vector<std::string>& FocusedIds() const { return ids_; }

 private:
  SwitchDecision Decide(const AppProfileSettings& settings, const SwitchBlockers& blockers, int activeProfile);

  std::vector<std::string> ids_;  // of the last focused window not ours
  bool focusSeen_ = false;
  bool waiting_ = false;
  std::uint64_t inputs_ = 0;
};

}  // namespace tarvolin
