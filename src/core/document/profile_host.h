#pragma once
// What the profile store and Apply need from the window that shows the keyboard:
// its key buttons, its pending-changes flag (the Apply button), the busy indicator
// of Apply, the open editors, and the profile menu. The desktop window implements
// it; a command-line run implements what it prints.
#include "core/document/key_assignment_caption.h"

namespace tarvolin {

struct ProfileMenu;

class ProfileHost : public KeyCaptionSink {
 public:
  // Pending changes: the main window's flag, or the profile manager's pending flag.
  virtual bool HasPendingChanges() const { return false; }
  // Clears pending changes: the Apply button is disabled. (EnableApply sets them.)
  virtual void DisableApply() {}

  // The key-function editor is open: the hardware profile may not change.
  virtual bool KeyEditorOpen() const { return false; }
  // A profile switch without pending changes: the profile manager, when it is
  // open, ticks row `index` and disables its own Apply button.
  virtual void ProfileManagerSelect(int /*index*/) {}
  // The profile menu was rebuilt: new items, checked item, button text, tooltip.
  virtual void ShowProfileMenu(const ProfileMenu& /*menu*/) {}

  // The Apply progress worker's two messages (start: show the busy indicator and
  // run the 50 ms animation; stop: end both). They are called on the worker's own
  // thread while the calling thread runs the upload: post to the window's thread,
  // never wait for it.
  virtual void ApplyProgressStart() {}
  virtual void ApplyProgressStop() {}
};

}  // namespace tarvolin
