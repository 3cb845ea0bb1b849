#pragma once
// The keys of the edit history, the same in every window: Ctrl+Z undoes, Ctrl+Y
// and Ctrl+Shift+Z redo (keypad keys included).
#include <QKeyEvent>

#include "ui/common/control_ids.h"

namespace tarvolin::ui {

// kCmdUndo, kCmdRedo, or 0 for any other key.
inline int HistoryCommandOf(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::ControlModifier && key.key() == Qt::Key_Z) return kCmdUndo;
  if (mods == Qt::ControlModifier && key.key() == Qt::Key_Y) return kCmdRedo;
  if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && key.key() == Qt::Key_Z) return kCmdRedo;
  return 0;
}

}  // namespace tarvolin::ui
