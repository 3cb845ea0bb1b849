#pragma once
// The key editor's view of the keyboard and mouse: one event filter on the
// editor's window, which sees every key and mouse event of the window once, before
// any control does. It feeds the macro recorder while a recording runs and
// captures the pressed key on the single-key tab. Keys are named by the
// window system's scan code (evdev code + 8), so layouts and modifiers do not
// change which key is meant.
#include <QObject>
#include <QPointer>
#include <QWindow>

#include "core/input/macro_recorder.h"

namespace tarvolin {

class KeyEditor;

class KeyInputFilter : public QObject {
 public:
  explicit KeyInputFilter(KeyEditor& editor);

  void Attach(QWindow* window);
  // Single-key capture on or off.
  void SetCapture(bool on) { capture_ = on; }
  bool Capturing() const { return capture_; }
  MacroRecorder& Recorder() { return recorder_; }

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool OnKey(QEvent* event);
  void OnMouse(QEvent* event);

  KeyEditor& editor_;
  MacroRecorder recorder_;
  QPointer<QWindow> window_;
  bool capture_ = false;
};

}  // namespace tarvolin
