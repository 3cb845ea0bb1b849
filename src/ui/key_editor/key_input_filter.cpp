/*
 * Sorts key events by state: a running recording gets them first, then come the leftovers of a key
 * already taken, then an armed capture, and what remains passes on to the controls. Returning true
 * keeps an event from them. Mouse events are only observed and still reach their target.
 */
#include "ui/key_editor/key_input_filter.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <chrono>

#include "core/keys/evdev_map.h"
#include "core/keys/key_lists.h"
#include "ui/key_editor/key_editor.h"
#include "widgets/png_button.h"

namespace tarvolin {

namespace {

// A steady clock, so a change of the system time cannot distort the intervals the recorder
// measures.
std::uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr KeyCode kPrintScreen = 0x137;
constexpr int kRecheckMs = 20;

}  // namespace

KeyInputFilter::KeyInputFilter(KeyEditor& editor)
    : editor_(editor), recorder_(NowMs, [this](const RecordedAction& a) { editor_.InsertRecorded(a); }) {
  escapeHeld_.setSingleShot(true);
  escapeHeld_.setTimerType(Qt::PreciseTimer);
  connect(&escapeHeld_, &QTimer::timeout, this, [this] {
    if (!recorder_.StopIfEscapeHeld()) {
      // Woken a little early: look again shortly.
      if (recorder_.EscapeWaiting()) escapeHeld_.start(kRecheckMs);
      return;
    }
    // Escape is still down at this point; marking it as taken swallows its later repeats and
    // release.
    taken_ = kEscapeKey;
    editor_.ShowRecordingState();
  });
}

void KeyInputFilter::Attach(QWindow* window) {
  // window_ turns null by itself when the window is destroyed, so the old filter is never removed
  // from a dead object.
  if (window_ == window) return;
  if (window_) window_->removeEventFilter(this);
  window_ = window;
  if (window_) window_->installEventFilter(this);
}

bool KeyInputFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      return OnKey(event);
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
      OnMouse(event);
      return false;
    default:
      return QObject::eventFilter(watched, event);
  }
}

bool KeyInputFilter::OnKey(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  const KeyCode code = KeyCodeOfNativeScanCode(key->nativeScanCode());
  const bool release = event->type() == QEvent::KeyRelease;
  if (recorder_.Recording()) return OnRecordedKey(code, release, key->isAutoRepeat());
  // Example: capturing code 30 sets taken_ to 30, its repeats stop here, and its release is
  // swallowed and clears taken_.
  if (taken_ != kNoKey && code == taken_) {
    if (release) taken_ = kNoKey;
    return true;
  }
  // The media keys keep working (and cannot be a single key).
  if (!armed_ || code == kNoKey || IsInMediaKeySet(code)) return false;
  // Print Screen counts on release too, where some desktops report it only then.
  if ((!release && !key->isAutoRepeat()) || (release && code == kPrintScreen)) {
    armed_ = false;
    // A capture on release leaves nothing more to swallow, while one on press still has its
    // release to come.
    taken_ = release ? kNoKey : code;
    editor_.OnCapturedKey(code);
  }
  return true;
}

bool KeyInputFilter::OnRecordedKey(KeyCode code, bool release, bool autoRepeat) {
  const bool swallow = recorder_.OnKey(code, release, autoRepeat) == InputVerdict::kSwallow;
  if (recorder_.EscapeWaiting()) {
    // Started only when idle, because a restart at each repeat of Escape would keep putting off
    // the end of the recording.
    if (!escapeHeld_.isActive()) escapeHeld_.start(static_cast<int>(kStopHoldMs));
  } else {
    escapeHeld_.stop();
  }
  if (!recorder_.Recording()) {
    // Ended by the held Escape: its release is the last key the recording takes.
    if (!release) taken_ = code;
    editor_.ShowRecordingState();
  }
  return swallow;
}

void KeyInputFilter::OnMouse(QEvent* event) {
  // A click anywhere ends an armed capture (a click on its button arms it again).
  if (armed_ && event->type() == QEvent::MouseButtonPress) {
    armed_ = false;
    editor_.ShowCaptureArmed();
  }
  if (!recorder_.Recording()) return;
  auto* mouse = static_cast<QMouseEvent*>(event);
  KeyCode button = kNoKey;
  switch (mouse->button()) {
    case Qt::LeftButton: button = kMouseLeftKey; break;
    case Qt::RightButton: button = kMouseRightKey; break;
    case Qt::MiddleButton: button = kMouseMiddleKey; break;
    // Other buttons are not recorded.
    default: return;
  }
  const QPoint at = editor_.mapFromGlobal(mouse->globalPosition().toPoint());
  const bool onStop = editor_.record_ && editor_.record_->geometry().contains(at);
  recorder_.OnMouseButton(button, event->type() == QEvent::MouseButtonRelease, onStop);
}

}  // namespace tarvolin
