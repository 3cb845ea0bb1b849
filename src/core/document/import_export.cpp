/*
 * Moves whole configurations between a file, the working document and the keyboard. An import
 * checks the file, loads it, then saves and uploads it while the document lock is held, and the
 * upload's outcome decides the state of Apply.
 */
#include "core/document/import_export.h"

#include <mutex>

#include "core/document/apply.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/profile_store.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {

int Refuse(CoreEvents& events) {
  events.MessageBox("MAIN_PROMPT_INPORT", LoadLangText("MAIN_PROMPT_INPORT", GetLanguageIndex()));
  return kImportRefused;
}

}  // namespace

int ImportConfigFile(DeviceLink& link, CoreEvents& events, ProfileHost& host, const std::string& path) {
  if (CheckDocumentFile(path, events) != kDocCheckOk) return Refuse(events);
  DeviceTransaction transaction(link);
  bool applied = false;
  {
    std::scoped_lock lock(DocumentLock());
    // LoadDocument replaces the working document only when the whole file decodes.
    if (LoadDocument(path) != 1) return Refuse(events);
    applied = SaveAndUpload(link, events, UploadScope::kAllProfiles).Ok();
    // Runs after a failed upload too, because the working document has already been replaced.
    RefreshProfileViews(link, host, -1);
  }
  if (!applied) {
    // The loaded document stays, so Apply offers another try.
    host.EnableApply();
    return kImportNotApplied;
  }
  host.DisableApply();
  return kImportOk;
}

int ExportConfigFile(const std::string& path) { return SaveDocument(path, true); }

}  // namespace tarvolin
