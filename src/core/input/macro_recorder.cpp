/*
 * Turns key and mouse events into timed actions for the sink while a recording runs. Start sets
 * the time the first delay counts from, and every recorded event moves it on. An Escape press is
 * held back, since only its length or the next event shows whether it is input or the stop signal.
 */
#include "core/input/macro_recorder.h"

#include <algorithm>
#include <utility>

#include "core/keys/key_lists.h"

namespace tarvolin {

bool ReportedOnlyOnRelease(KeyCode code) {
  return code == 0x054 || code == 0x071 || code == 0x072 || code == 0x137;
}

MacroRecorder::MacroRecorder(Clock clock, Sink sink) : clock_(std::move(clock)), sink_(std::move(sink)) {}

void MacroRecorder::Start() {
  recording_ = true;
  lastEvent_ = clock_();
  down_.reset();
}

void MacroRecorder::Stop() {
  recording_ = false;
  down_.reset();
  escapeDownAt_.reset();
}

void MacroRecorder::Record(KeyCode code, std::uint16_t state) { RecordAt(code, state, clock_()); }

void MacroRecorder::RecordAt(KeyCode code, std::uint16_t state, std::uint64_t at) {
  // Delays run from event to event: after an event at 100, Escape down at 400 and A down at 700
  // get 300 each. A time before the last event counts as 0.
  const std::uint64_t elapsed = at >= lastEvent_ ? at - lastEvent_ : 0;
  lastEvent_ = std::max(lastEvent_, at);
  sink_({static_cast<std::uint32_t>(elapsed > UINT32_MAX ? UINT32_MAX : elapsed), code, state});
}

void MacroRecorder::RecordWaitingEscape() {
  if (!escapeDownAt_) return;
  const std::uint64_t at = *escapeDownAt_;
  escapeDownAt_.reset();
  RecordAt(kEscapeKey, 0, at);
}

bool MacroRecorder::StopIfEscapeHeld() {
  if (!recording_ || !escapeDownAt_) return false;
  const std::uint64_t now = clock_();
  // Escape down at 5000 still waits at 5999 and ends the recording at 6000.
  if (now < *escapeDownAt_ + kStopHoldMs) return false;
  Stop();
  return true;
}

InputVerdict MacroRecorder::OnKey(KeyCode code, bool release, bool autoRepeat) {
  // The size test must come before down_.test, which throws for codes from 0x200 on.
  if (!recording_ || code == kNoKey || IsInMediaKeySet(code) || code >= down_.size()) return InputVerdict::kPass;
  if (code == kEscapeKey && StopIfEscapeHeld()) return InputVerdict::kSwallow;
  if (code != kEscapeKey) RecordWaitingEscape();
  if (autoRepeat) return InputVerdict::kSwallow;
  if (!release) {
    if (down_.test(code)) return InputVerdict::kSwallow;  // a repeat the system did not flag
    down_.set(code);
    if (code == kEscapeKey) escapeDownAt_ = clock_();
    else Record(code, 0);
    return InputVerdict::kSwallow;
  }
  RecordWaitingEscape();
  // Goes straight to the sink, leaving lastEvent_ alone, so the release keeps its full measured
  // delay.
  if (!down_.test(code) && ReportedOnlyOnRelease(code)) sink_({kAddedPressDelayMs, code, 0});
  down_.reset(code);
  Record(code, 1);
  return InputVerdict::kSwallow;
}

InputVerdict MacroRecorder::OnMouseButton(KeyCode button, bool release, bool onStopButton) {
  if (!recording_) return InputVerdict::kPass;
  if (button != kMouseLeftKey && button != kMouseRightKey && button != kMouseMiddleKey) return InputVerdict::kPass;
  // Returns before a waiting Escape is recorded.
  if (button == kMouseLeftKey && onStopButton) return InputVerdict::kPass;
  RecordWaitingEscape();
  Record(button, release ? 1 : 0);
  return InputVerdict::kPass;
}

}  // namespace tarvolin
