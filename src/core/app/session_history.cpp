// Undo and redo through the keyboard session. Key and macro entries are edits of
// the view like any other: the items the entry changed get their values back,
// the pending edits follow (an item back at what the keyboard holds is no longer
// pending), and nothing is written. Lighting and report-rate entries live in the
// keyboard, so their undo and redo are jobs that write the bytes back.
#include <mutex>

#include "core/app/edit_history_label.h"
#include "core/app/keyboard_session.h"
#include "core/device/device_link.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

KeyboardSession::StepOutcome KeyboardSession::Undo() { return Step(true); }
KeyboardSession::StepOutcome KeyboardSession::Redo() { return Step(false); }

KeyboardSession::StepOutcome KeyboardSession::Step(bool undo) {
  const SessionJob job = undo ? SessionJob::kUndo : SessionJob::kRedo;
  StepOutcome outcome;
  outcome.result.job = job;
  std::unique_lock lock(stateMutex_);
  const HistoryEntry* entry = undo ? history_.NextUndo() : history_.NextRedo();
  if (!entry) return outcome;
  const std::uint64_t serial = entry->serial;
  if (entry->light) {
    lock.unlock();
    outcome.result.request =
        Enqueue(job, [this, serial, undo](SessionResult& r) { DoLightStep(r, serial, undo); });
    outcome.status = outcome.result.request != 0 ? StepStatus::kQueued : StepStatus::kNothing;
    return outcome;
  }
  Document edited = CloneDocument(view_);
  // A macro that keys play stays, as the editor's delete keeps it: the entry that
  // made those keys play it is to be undone first.
  const bool set = SetStepValues(*entry->document, undo, edited);
  if (!set || (PlaysMissingMacro(edited) && !PlaysMissingMacro(view_))) {
    outcome.status = StepStatus::kRefused;
    outcome.result.code = SessionCode::kRefused;
    outcome.result.words = {{WordsOfJob(job).failed, ""},
                            set ? SessionWords{session_text::kWhyMacroInUse, ""} : WhyWords(SessionCode::kRefused, "", "")};
    return outcome;
  }
  RecordEdits(view_, edited, pending_);
  view_ = std::move(edited);
  DropHeldEdits(base_, pending_);
  if (undo) {
    history_.Undone(serial);
  } else {
    history_.Redone(serial);
  }
  outcome.status = StepStatus::kDone;
  return outcome;
}

void KeyboardSession::DoLightStep(SessionResult& r, std::uint64_t serial, bool undo) {
  LightStep step;
  {
    std::lock_guard lock(stateMutex_);
    const HistoryEntry* entry = undo ? history_.NextUndo() : history_.NextRedo();
    // A new edit or another undo came first: this one has nothing left to do.
    if (!entry || entry->serial != serial || !entry->light) return Fail(r, SessionCode::kRefused);
    step = *entry->light;
  }
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  LightState s = Lighting();
  const int rc = undo ? LightWriteBytes(s, *link_, step.profile, step.after, step.before)
                      : LightWriteBytes(s, *link_, step.profile, step.before, step.after);
  if (rc == LIGHT_REFUSED) return Fail(r, SessionCode::kRefused);
  // The entry stays where it is when the keyboard did not take it: undo tries again.
  if (rc != DEV_OK) return FailDevice(r, rc);
  {
    std::lock_guard lock(stateMutex_);
    light_ = s;
    if (undo) {
      history_.Undone(serial);
    } else {
      history_.Redone(serial);
    }
  }
  Done(r);
}

KeyboardSession::HistoryLabels KeyboardSession::NextHistoryLabels(int languageIndex) const {
  std::lock_guard lock(stateMutex_);
  HistoryLabels labels;
  if (const HistoryEntry* e = history_.NextUndo()) {
    labels.canUndo = true;
    labels.undo = HistoryLabel(*e, view_, languageIndex);
  }
  if (const HistoryEntry* e = history_.NextRedo()) {
    labels.canRedo = true;
    labels.redo = HistoryLabel(*e, view_, languageIndex);
  }
  return labels;
}

}  // namespace tarvolin
