/*
 * Carries edits from the working document to the profile file and the keyboard. ApplyToKeyboard
 * goes through SaveAndUpload, which holds the document lock across both save and upload, so the
 * two work from the same document state.
 */
#include "core/document/apply.h"

#include <filesystem>
#include <mutex>

#include "core/document/apply_progress.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/key_map_upload.h"
#include "core/document/keyboard_macro_order.h"
#include "core/document/profile_store.h"

namespace tarvolin {

int SaveProfileFile(bool takeLock) {
  const std::string path = ProfilePath();
  std::error_code ec;
  // With no existing file the result is 0, so ApplyOutcome::Ok() is false even when the upload
  // succeeds.
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  return SaveDocument(path, takeLock);
}

int FreezeAndUpload(DeviceLink& link, CoreEvents& events, UploadScope scope) {
  // SaveAndUpload calls in with this lock already held, so it must allow re-entry on one thread.
  std::scoped_lock documentLock(DocumentLock());  // order: document, snapshot, device
  std::scoped_lock snapshotLock(SnapshotLock());
  if (TakeSnapshot() != 1) return 0;
  const auto& macros = AppliedSnapshot().macros;
  const bool all = scope == UploadScope::kAllProfiles || KeyboardMacroPositionsMoved(macros);
  const int result = UploadKeyMaps(link, events, all);
  // Recorded only on success: after a failed upload the next comparison still uses the old order.
  if (result == DEV_OK) RememberKeyboardMacroOrder(macros);
  return result;
}

ApplyOutcome SaveAndUpload(DeviceLink& link, CoreEvents& events, UploadScope scope) {
  DeviceTransaction transaction(link);  // the keyboard lock itself comes with the first frame
  std::scoped_lock lock(DocumentLock());
  ApplyOutcome outcome;
  outcome.saved = SaveProfileFile(false);
  outcome.uploaded = FreezeAndUpload(link, events, scope);
  return outcome;
}

int ApplyToKeyboard(DeviceLink& link, CoreEvents& events, ProfileHost& host) {
  ApplyProgressWorker progress(host);
  if (!host.HasPendingChanges()) return 1;
  if (!SaveAndUpload(link, events, UploadScope::kActiveProfile).Ok()) return 0;
  host.DisableApply();
  return 1;
}

}  // namespace tarvolin
