#include "core/input/macro_recorder.h"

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
}

void MacroRecorder::Record(KeyCode code, std::uint16_t state) {
  const std::uint64_t now = clock_();
  const std::uint64_t elapsed = now >= lastEvent_ ? now - lastEvent_ : 0;
  lastEvent_ = now;
  sink_({static_cast<std::uint32_t>(elapsed > UINT32_MAX ? UINT32_MAX : elapsed), code, state});
}

InputVerdict MacroRecorder::OnKey(KeyCode code, bool release, bool autoRepeat) {
  if (!recording_ || code == kNoKey || IsInMediaKeySet(code) || code >= down_.size()) return InputVerdict::kPass;
  if (autoRepeat) return InputVerdict::kSwallow;
  if (!release) {
    if (down_.test(code)) return InputVerdict::kSwallow;  // a repeat the system did not flag
    down_.set(code);
    Record(code, 0);
    return InputVerdict::kSwallow;
  }
  if (!down_.test(code) && ReportedOnlyOnRelease(code)) sink_({kAddedPressDelayMs, code, 0});
  down_.reset(code);
  Record(code, 1);
  return InputVerdict::kSwallow;
}

InputVerdict MacroRecorder::OnMouseButton(KeyCode button, bool release, bool onStopButton) {
  if (!recording_) return InputVerdict::kPass;
  if (button != kMouseLeftKey && button != kMouseRightKey && button != kMouseMiddleKey) return InputVerdict::kPass;
  if (button == kMouseLeftKey && onStopButton) return InputVerdict::kPass;
  Record(button, release ? 1 : 0);
  return InputVerdict::kPass;
}

}  // namespace tarvolin
