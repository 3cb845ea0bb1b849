#pragma once
// Apply: the user's edits reach the keyboard. The working document is saved to
// the profile file, frozen into the applied snapshot, and the snapshot is encoded
// and written into the keyboard (macro area and key-map pages).
#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/document/profile_host.h"

namespace tarvolin {

enum class UploadScope {
  kActiveProfile,  // the key-map page of the keyboard's active hardware profile
  kAllProfiles,    // pages 0, 1 and 2
};

// Writes the working document to the profile file, atomically. Only an existing
// profile file is written (it is created by the first read-back). With takeLock
// set the document lock is taken here, otherwise the caller holds it. 1 when
// written, else 0.
int SaveProfileFile(bool takeLock);

// Under the snapshot lock: TakeSnapshot, then the upload with `scope` (the macro
// area always goes whole). The active-profile scope widens to all profiles when
// the keyboard's macros would move to other positions, so that no other
// profile's key keeps naming a macro by a stale position. Returns DEV_OK when the
// keyboard took everything, 0 when the snapshot cannot be built or nothing could
// be sent, else the first failing command's code.
int FreezeAndUpload(DeviceLink& link, CoreEvents& events, UploadScope scope);

// Under the document lock: SaveProfileFile, then FreezeAndUpload(scope); the
// upload runs even when the save fails.
struct ApplyOutcome {
  int saved = 0;     // SaveProfileFile's result
  int uploaded = 0;  // FreezeAndUpload's result
  bool Ok() const { return saved == 1 && uploaded == DEV_OK; }
};
ApplyOutcome SaveAndUpload(DeviceLink& link, CoreEvents& events, UploadScope scope);

// The Apply command of the main window. The progress worker shows the busy
// indicator meanwhile; with pending changes the document is saved and uploaded
// (active-profile scope), and Apply is disabled when both succeeded, so the user
// can try again otherwise. Returns 1 when nothing is left pending, else 0.
int ApplyToKeyboard(DeviceLink& link, CoreEvents& events, ProfileHost& host);

}  // namespace tarvolin
