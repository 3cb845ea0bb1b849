#pragma once
// The macro recorder: turns key and mouse-button events, seen while a recording
// runs, into timed macro actions. It knows nothing of windows: the front end hands
// it each event already translated to a key code, and a millisecond clock is
// injected, so the timing rules can be checked with a clock a test moves by hand.
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/keys/key_code.h"

namespace tarvolin {

// Key codes of the mouse buttons in macros and assignments.
inline constexpr KeyCode kMouseLeftKey = 0x171;
inline constexpr KeyCode kMouseRightKey = 0x172;
inline constexpr KeyCode kMouseMiddleKey = 0x173;

// Escape held this long ends a recording (every other key, and a shorter Escape,
// is recorded: the keys cannot reach the stop button while a recording takes them).
inline constexpr KeyCode kEscapeKey = 0x001;
inline constexpr std::uint64_t kStopHoldMs = 1000;

// Delay given to the press the recorder adds in front of a key that the system
// reports only on release.
inline constexpr std::uint32_t kAddedPressDelayMs = 2;

struct RecordedAction {
  std::uint32_t delay = 0;  // ms since the previous recorded event (or the start)
  KeyCode key = kNoKey;
  std::uint16_t state = 0;  // 0 press, 1 release
  friend bool operator==(const RecordedAction&, const RecordedAction&) = default;
};

// What happens to the event after the recorder saw it.
enum class InputVerdict { kPass, kSwallow };

class MacroRecorder {
 public:
  using Clock = std::function<std::uint64_t()>;  // monotonic, in ms
  using Sink = std::function<void(const RecordedAction&)>;

  MacroRecorder(Clock clock, Sink sink);

  // Start remembers the clock as the time of the last event.
  void Start();
  void Stop();
  bool Recording() const { return recording_; }

  // A key event: `code` is 0 for keys the key table cannot name. Media keys and
  // unnamed keys pass on unrecorded; auto-repeat (flagged by the system, or a
  // press of a key already down) is swallowed unrecorded; every other key is
  // recorded and swallowed, so keys typed during a recording reach no window.
  // Keys some systems report only on release (Print Screen among them) get a press
  // in front of a release that no press preceded. Outside a recording: kPass.
  // An Escape press waits: recorded (at its own time) when Escape comes up within
  // kStopHoldMs or another key or button comes, the end of the recording when it
  // is held that long (seen at its release or repeat, or by StopIfEscapeHeld).
  InputVerdict OnKey(KeyCode code, bool release, bool autoRepeat);
  // An Escape press waits to be recorded or to end the recording.
  bool EscapeWaiting() const { return escapeDownAt_.has_value(); }
  // Ends the recording when Escape has been held kStopHoldMs; true when it did.
  bool StopIfEscapeHeld();

  // A mouse-button event (kMouseLeftKey, kMouseRightKey, kMouseMiddleKey). The
  // click on the button that stops the recording is not recorded. The event
  // always passes on.
  InputVerdict OnMouseButton(KeyCode button, bool release, bool onStopButton);

 private:
  void Record(KeyCode code, std::uint16_t state);
  void RecordAt(KeyCode code, std::uint16_t state, std::uint64_t at);
  void RecordWaitingEscape();

  Clock clock_;
  Sink sink_;
  bool recording_ = false;
  std::uint64_t lastEvent_ = 0;
  std::bitset<0x200> down_;  // keys seen going down and not yet up
  std::optional<std::uint64_t> escapeDownAt_;
};

// True for the keys a Windows key message reports only on release.
bool ReportedOnlyOnRelease(KeyCode code);

}  // namespace tarvolin
