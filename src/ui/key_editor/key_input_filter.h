#pragma once
// The key editor's view of the keyboard and mouse: one event filter on the
// editor's window, which sees every key and mouse event of the window once, before
// any control does. Keys reach the controls as everywhere else (Tab, Escape,
// typing, the window's shortcuts) except in two states that take every key:
// - a recording feeds the macro recorder until it is stopped with the Record
//   button or by holding Escape (the recorder's rule);
// - capture, armed by the editor's "Press a key…" button, takes the next key
//   pressed, whatever it is, as the single key, and disarms itself.
// Keys are named by the window system's scan code (evdev code + 8), so layouts
// and modifiers do not change which key is meant.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "core/input/macro_recorder.h"

namespace tarvolin {

class KeyEditor;

class KeyInputFilter : public QObject {
 public:
  explicit KeyInputFilter(KeyEditor& editor);

  void Attach(QWindow* window);
  void Arm(bool on) { armed_ = on; }
  bool Armed() const { return armed_; }
  MacroRecorder& Recorder() { return recorder_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnKey(QEvent* event);
  bool OnRecordedKey(KeyCode code, bool release, bool autoRepeat);
  void OnMouse(QEvent* event);

  KeyEditor& editor_;
  MacroRecorder recorder_;
  QPointer<QWindow> window_;
  bool armed_ = false;
  // The key that was just taken (captured, or the Escape that ended a recording):
  // its repeats and its release are taken too, so none of them acts afterwards.
  KeyCode taken_ = kNoKey;
  QTimer escapeHeld_;  // ends a recording while Escape is held without repeats
};

}  // namespace tarvolin
