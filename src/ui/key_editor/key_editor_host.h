#pragma once
// What the key editor needs from the window that opens it: the table being
// edited, the refresh of the key captions after an edit, help, the message boxes
// and the target button. The main window implements it; tests implement it
// with recorders.
#include <QRect>
#include <QString>

namespace tarvolin {

class KeyEditorHost {
 public:
  virtual ~KeyEditorHost() = default;
  // Assignment table of the keyboard's active hardware profile (0..2).
  virtual int ActiveTable() const = 0;
  // The document changed under the editor's Apply: refresh captions, enable Apply.
  virtual void KeyAssignmentsChanged() = 0;
  virtual void OpenHelp() = 0;
  // Modal message boxes with the text of language key `key`; AskYesNo defaults to No.
  virtual void ShowMessage(const char* key, const QString& text) = 0;
  virtual bool AskYesNo(const char* key, const QString& text) = 0;
  // Changes not applied yet when the editor is about to close: Apply, Discard or
  // Cancel (the default), in the skinned box.
  enum class CloseAnswer { kApply, kDiscard, kCancel };
  virtual CloseAnswer AskApplyDiscard(const char* key, const QString& text) = 0;
  // The editor closed: the clicked button takes back its normal look.
  virtual void EditorClosed(int /*targetButton*/) {}
  // Undo (or redo) of the edit history's next entry: true when the document
  // changed at once, so the editor shows it again.
  virtual bool StepHistory(bool /*undo*/) { return false; }
};

// The key the editor opens on.
struct KeyEditorTarget {
  int index = 0;          // key row, or 0x100 + n for G key n
  int button = 0;         // control id of the clicked button (0 for the macro command)
  QRect buttonRect;       // the button in global coordinates
  bool macroMode = false; // opened from the macro command: only the macro tab
};

}  // namespace tarvolin
