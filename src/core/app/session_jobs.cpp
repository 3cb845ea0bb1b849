// The jobs of the keyboard session, each run on its worker thread. Every job that
// writes to the keyboard runs as one transaction and claims the keyboard lock
// first, so a cancel or another program's hold leaves everything as it was.
#include <unistd.h>

#include <filesystem>

#include "core/app/keyboard_session.h"
#include "core/device/connection.h"
#include "core/device/device_link.h"
#include "core/document/apply.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/exchange/json_form.h"
#include "core/exchange/keyboard_backup.h"
#include "core/exchange/profile_file.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

namespace {

constexpr const char* kApplyNotKeptKey = "SESSION_APPLY_NOT_KEPT";

bool FolderWritable(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

}  // namespace

void KeyboardSession::Done(SessionResult& r, const std::string& arg) {
  r.code = SessionCode::kOk;
  r.words.insert(r.words.begin(), SessionWords{WordsOfJob(r.job).done, arg});
}

void KeyboardSession::Fail(SessionResult& r, SessionCode code, const std::string& file, const std::string& arg) {
  r.code = code;
  r.words.push_back({WordsOfJob(r.job).failed, arg});
  r.words.push_back(WhyWords(code, code == SessionCode::kBusy ? link_->BusyHolder() : std::string(), file));
}

void KeyboardSession::ClearHistory(SessionResult& r) {
  if (history_.Empty()) return;
  history_.Clear();
  r.words.push_back({session_text::kHistoryCleared, ""});
}

void KeyboardSession::FailDevice(SessionResult& r, int deviceResult) {
  Fail(r, SessionCodeOfDevice(deviceResult, link_->BusyCancelled()));
}

int KeyboardSession::Claim() { return DevTest(*link_); }

void KeyboardSession::DoConnect(SessionResult& r) {
  std::string error;
  if (ConnectOnce(*link_, CoreSide(), &error)) return Done(r);
  if (!link_->BusyReason().empty()) return Fail(r, SessionCode::kBusy);
  Fail(r, SessionCode::kNoReply);
}

void KeyboardSession::DoReadKeyboard(SessionResult& r, bool keepEdits) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  if (LoadWorkingDocumentFromKeyboard(*link_) != 1) {
    // The keyboard answered the claim: the read failed on the way, or the profile
    // file it goes through cannot be written.
    if (const int rc = DevTest(*link_); rc != DEV_OK) return FailDevice(r, rc);
    if (!FolderWritable(ProfilePath())) return Fail(r, SessionCode::kSaveFailed, ProfilePath());
    return Fail(r, SessionCode::kRefused);
  }
  Document fresh;
  {
    std::scoped_lock lock(DocumentLock());
    fresh = CloneDocument(WorkingDocument());
  }
  std::lock_guard lock(stateMutex_);
  if (!keepEdits) pending_ = {};
  // A keyboard read again as a new document (Reload, or one that came back holding
  // something else) leaves nothing the history could set back.
  if (!keepEdits || !SameKeysAndMacros(fresh, base_)) ClearHistory(r);
  Document view = CloneDocument(fresh);
  if (!ReplayEdits(pending_, view)) {
    // The keyboard's macros and the edited ones together break the limits: the
    // edits stay pending (Apply refuses them with words) and the view shows the
    // keyboard's contents.
    view = CloneDocument(fresh);
  }
  base_ = std::move(fresh);
  view_ = std::move(view);
  DropHeldEdits(base_, pending_);
  Done(r);
}

void KeyboardSession::DoApply(SessionResult& r) {
  Document doc;
  PendingEdits applied;
  {
    std::lock_guard lock(stateMutex_);
    if (pending_.Empty()) return Done(r);
    doc = CloneDocument(view_);
    applied = pending_;
  }
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  ApplyOutcome outcome;
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument() = CloneDocument(doc);
    outcome = SaveAndUpload(*link_, CoreSide(), UploadScope::kActiveProfile);
  }
  if (outcome.uploaded != DEV_OK) return FailDevice(r, outcome.uploaded);
  bool nothingLeft = false;
  {
    std::lock_guard lock(stateMutex_);
    base_ = std::move(doc);
    RemoveApplied(applied, pending_);
    DropHeldEdits(base_, pending_);
    nothingLeft = pending_.Empty();
  }
  // A draft of edits the keyboard now holds would offer them again.
  if (nothingLeft) tarvolin::DiscardDraft(DraftPath());
  if (outcome.saved != 1) {
    r.code = SessionCode::kSaveFailed;
    r.words.push_back({kApplyNotKeptKey, ""});
    r.words.push_back(WhyWords(SessionCode::kSaveFailed, "", ProfilePath()));
    return;
  }
  Done(r);
}

void KeyboardSession::DoImport(SessionResult& r, const std::string& path) {
  // The file is taken whole before the backup: keeping one may push the oldest
  // out, and the file imported may be that one.
  Document doc;
  if (!ReadImportFile(r, path, doc)) return;
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  // The file replaces everything, so a keyboard whose contents do not decode is
  // imported all the same (that is how it is repaired), without a backup.
  const SessionWords kept = KeepBackup();
  if (UploadWhole(r, std::move(doc))) Done(r, path);
  r.words.push_back(kept);
}

void KeyboardSession::DoExport(SessionResult& r, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  {
    std::lock_guard lock(stateMutex_);
    if (EncodeDocument(view_, bytes) != 1) return Fail(r, SessionCode::kSaveFailed, path);
  }
  std::string error;
  if (WriteConfigFileBytes(path, bytes, error) != kJsonOk) return Fail(r, SessionCode::kSaveFailed, path);
  Done(r, path);
}

void KeyboardSession::DoBackup(SessionResult& r, const std::string& path) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  WholeKeyboard image;
  if (const int rc = ReadWholeKeyboard(*link_, image); rc != DEV_OK) return FailDevice(r, rc);
  std::string error;
  if (!WriteBackupFile(image, path, error)) return Fail(r, SessionCode::kSaveFailed, path);
  Done(r, path);
}

void KeyboardSession::DoNewFile(SessionResult& r, const std::string& path) {
  if (NewDocument(path) != 1) return Fail(r, SessionCode::kSaveFailed, path);
  Done(r, path);
}

void KeyboardSession::DoSelectProfile(SessionResult& r, int profile) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  if (const int rc = SetActiveProfile(*link_, profile); rc != DEV_OK) return FailDevice(r, rc);
  Done(r);
}

void KeyboardSession::DoReadLighting(SessionResult& r, int profile, bool afterKeyboardChange) {
  if (profile >= 0 && profile < kHardwareProfiles) {
    std::lock_guard lock(stateMutex_);
    light_.SelectedProfile = profile;
    DecodeSelectedRecord(light_, DecodeScope::Full);
  }
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) {
    // A keyboard that does not answer offers nothing: the mirror shows no effect
    // rather than what an earlier read found. One another program holds keeps it.
    if (rc != DEV_BUSY) {
      std::lock_guard lock(stateMutex_);
      ForgetOfferedEffects(light_);
    }
    return FailDevice(r, rc);
  }
  LightState s = Lighting();
  if (const int rc = ReadLightingInto(s, afterKeyboardChange); rc != DEV_OK) return FailDevice(r, rc);
  Done(r);
}

int KeyboardSession::ReadLightingInto(LightState& s, bool afterKeyboardChange) {
  const int rc = afterKeyboardChange ? LightRefresh(s, *link_) : LightReadAll(s, *link_);
  std::lock_guard lock(stateMutex_);
  light_ = s;  // what was read; the parts that failed keep their values
  return rc;
}

void KeyboardSession::DoLightOp(SessionResult& r, const LightEdit& edit, bool continues) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  LightState s = Lighting();
  if (s.effectList.empty()) {
    // An edit made before the lighting was read (a click while the window was
    // still reading the keyboard): read it first, so the edit is checked and
    // made against what the keyboard holds rather than refused against nothing.
    if (const int read = ReadLightingInto(s, false); read != DEV_OK) return FailDevice(r, read);
  }
  const int profile = s.SelectedProfile;
  const LightBytes before = LightBytesOf(s, profile);
  const int rc = RunLightEdit(edit, s, *link_);
  // LIGHT_REFUSED shares its value with DEV_BUSY; with the keyboard lock claimed
  // above, it can only be the refusal, made before anything was sent.
  if (rc == LIGHT_REFUSED) return Fail(r, SessionCode::kRefused);
  r.sent = true;
  // The mirror takes the change only when the keyboard did: it shows what the
  // keyboard holds, and the result says what did not happen.
  if (rc != DEV_OK) return FailDevice(r, rc);
  {
    std::lock_guard lock(stateMutex_);
    light_ = s;
    const LightBytes after = LightBytesOf(s, profile);
    if (after != before) {
      HistoryEntry entry;
      entry.profile = profile;
      entry.light = LightStep{edit, profile, before, after};
      history_.Push(std::move(entry), continues);
    }
  }
  Done(r);
}

void KeyboardSession::DoEnterBoot(SessionResult& r) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  if (const int rc = DevEnterBoot(*link_); rc != DEV_OK) return FailDevice(r, rc);
  Done(r);
}

void KeyboardSession::DoSaveDraft(SessionResult& r) {
  const PendingEdits edits = Pending();
  const std::string path = DraftPath();
  if (!tarvolin::SaveDraft(path, edits)) return Fail(r, SessionCode::kSaveFailed, path);
  Done(r);
}

void KeyboardSession::DoLoadDraft(SessionResult& r) {
  const std::string path = DraftPath();
  const auto draft = tarvolin::LoadDraft(path);
  if (!draft) return Fail(r, SessionCode::kBadFile, path);
  std::lock_guard lock(stateMutex_);
  PendingEdits merged = pending_;
  for (const auto& [n, edit] : draft->keys) merged.keys[n] = edit;
  for (const auto& [id, record] : draft->macros) merged.macros[id] = record;
  Document view = CloneDocument(base_);
  if (!ReplayEdits(merged, view)) return Fail(r, SessionCode::kBadFile, path);
  pending_ = std::move(merged);
  view_ = std::move(view);
  DropHeldEdits(base_, pending_);
  Done(r);
}

void KeyboardSession::DoDiscardDraft(SessionResult& r) {
  const std::string path = DraftPath();
  if (!tarvolin::DiscardDraft(path)) return Fail(r, SessionCode::kSaveFailed, path);
  Done(r);
}

}  // namespace tarvolin
