#pragma once
// The windows the main window opens, each built in a file of its own. The main
// window reaches them only through these interfaces, so that it runs (and is
// tested) before and without them: with none installed, opening does nothing and
// closing always succeeds.
namespace tarvolin::ui {

// Closing a sub-dialog: at exit it may ask about its work and refuse (the
// program then keeps running); a stop signal, where nobody can answer, closes it
// without asking.
enum class CloseMode { kAsk, kForce };

// The key-function editor (dialog 134).
class KeyEditorLauncher {
 public:
  virtual ~KeyEditorLauncher() = default;
  // Runs the editor modally for key slot `slot` (the key's table index, or 256 + g
  // for G key g), opened from button `controlId`; `macroFlag` is set for G9 and the
  // macro button. The editor restores the button's look when it closes.
  virtual void Open(int slot, int controlId, bool macroFlag) = 0;
  virtual bool IsOpen() const = 0;
  // True when it is closed now (or was not open).
  virtual bool CloseIfOpen(CloseMode mode) = 0;
  virtual void LanguageChanged(int /*languageIndex*/) {}
  // The keyboard went away or came back. The editor stays open through a drop
  // (a recording goes on) and only holds back what would write.
  virtual void KeyboardAway(bool /*away*/) {}
};

// The profile manager (dialog 131).
class ProfileManagerLauncher {
 public:
  virtual ~ProfileManagerLauncher() = default;
  virtual void Open() = 0;  // modal
  virtual bool IsOpen() const = 0;
  virtual bool CloseIfOpen(CloseMode mode) = 0;
  virtual bool HasPendingChanges() const { return false; }
  // A profile switch without pending changes: tick row `index`, disable its Apply.
  virtual void Select(int /*index*/) {}
};

// The firmware update dialog (dialog 149), command 32780.
class UpdateDialogLauncher {
 public:
  virtual ~UpdateDialogLauncher() = default;
  virtual void Open() = 0;  // modal
  virtual bool CloseIfOpen(CloseMode mode) = 0;
};

}  // namespace tarvolin::ui
