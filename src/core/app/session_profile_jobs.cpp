// The session's jobs on whole hardware profiles and files: import of one profile,
// copy of one profile onto another, the factory reset, and the key sheet. Each
// that replaces what the keyboard holds keeps a whole-keyboard backup first, as
// the command line does, and names it.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <mutex>
#include <utility>

#include "core/app/keyboard_session.h"
#include "core/device/device_link.h"
#include "core/device/protocol.h"
#include "core/document/apply.h"
#include "core/document/document_file.h"
#include "core/document/document_file_read.h"
#include "core/document/document_state.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/document/profile_transfer.h"
#include "core/exchange/key_sheet.h"
#include "core/exchange/keyboard_backup.h"
#include "core/exchange/json_form.h"
#include "core/exchange/profile_file.h"
#include "core/exchange/whole_keyboard.h"
#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

// The binary file's check reports a bad header or table through a message box.
class CheckEvents : public CoreEvents {
 public:
  void MessageBox(std::string_view, const std::string&) override { told = true; }
  bool told = false;
};

constexpr const char* kFormatErrorKey = "PROFILE_FORMAT_ERROR";
constexpr const char* kTooManyMacrosKey = "SESSION_WHY_TOO_MANY_MACROS";
constexpr const char* kNoBackupKey = "SESSION_WHY_NO_BACKUP";

// Profiles are numbered from 1 in the window's words.
std::string ProfileNumber(int profile) { return std::to_string(profile + 1); }

}  // namespace

bool KeyboardSession::ReadImportFile(SessionResult& r, const std::string& path, Document& doc) {
  using namespace session_text;
  SessionWords why;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec) || ::access(path.c_str(), R_OK) != 0) {
    // Missing, unreadable, or a FIFO or device that would block the reader.
    why = {kWhyCannotOpen, path};
  } else if (IsJsonPath(path)) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    std::vector<std::string> warnings;
    if (ReadConfigFileBytes(path, bytes, error, warnings) == kJsonOk && DecodeDocument(bytes, doc) == 1) return true;
    why = {kWhyFileFault, path + ": " + (error.empty() ? "not enough memory to read it" : error)};
  } else {
    CheckEvents check;
    switch (CheckDocumentFile(path, check)) {
      case kDocCheckOk:
        if (ReadDocumentFile(path, doc) == 1) return true;
        why = {kWhyBadFile, path};
        break;
      case kDocCheckCannotOpen: why = {kWhyCannotOpen, path}; break;
      case kDocCheckNoMemory: why = {kWhyBadFile, path}; break;
      default: why = check.told ? SessionWords{kFormatErrorKey, path} : SessionWords{kWhyNotConfig, path};
    }
  }
  r.code = SessionCode::kBadFile;
  r.words.push_back({WordsOfJob(r.job).failed, ""});
  r.words.push_back(why);
  return false;
}

SessionWords KeyboardSession::KeepBackup() {
  if (const auto backup = BackUpKeyboard(*link_)) return {session_text::kBackupKept, *backup};
  return {session_text::kBackupNotKept, ""};
}

bool KeyboardSession::UploadWhole(SessionResult& r, Document doc) {
  ApplyOutcome outcome;
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument() = CloneDocument(doc);
    outcome = SaveAndUpload(*link_, CoreSide(), UploadScope::kAllProfiles);
  }
  {
    std::lock_guard lock(stateMutex_);
    view_ = CloneDocument(doc);
    pending_ = {};
    ClearHistory(r);
    if (outcome.uploaded == DEV_OK) {
      base_ = std::move(doc);
    } else {
      // What did not reach the keyboard stays pending, for Apply to send.
      RecordEdits(base_, view_, pending_);
    }
  }
  if (outcome.uploaded != DEV_OK) {
    FailDevice(r, outcome.uploaded);
    return false;
  }
  if (outcome.saved != 1) {
    Fail(r, SessionCode::kSaveFailed, ProfilePath());
    return false;
  }
  return true;
}

// Applies `change` to what the keyboard holds now (read in the claimed
// transaction), after a backup; the other profiles stay as the keyboard has them.
bool KeyboardSession::ChangeKeyboardDocument(SessionResult& r, const std::function<bool(Document&)>& change) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) {
    FailDevice(r, rc);
    return false;
  }
  const SessionWords kept = KeepBackup();
  if (LoadWorkingDocumentFromKeyboard(*link_) != 1) {
    if (const int rc = DevTest(*link_); rc != DEV_OK) {
      FailDevice(r, rc);
    } else {
      Fail(r, SessionCode::kRefused);
    }
    return false;
  }
  Document doc;
  {
    std::scoped_lock lock(DocumentLock());
    doc = CloneDocument(WorkingDocument());
  }
  if (!change(doc)) {
    r.code = SessionCode::kRefused;
    r.words.push_back({WordsOfJob(r.job).failed, ""});
    r.words.push_back({kTooManyMacrosKey, ""});
    return false;
  }
  const bool uploaded = UploadWhole(r, std::move(doc));
  r.words.push_back(kept);
  return uploaded;
}

void KeyboardSession::DoImportProfile(SessionResult& r, const std::string& path, int from, int to) {
  Document source;
  if (!ReadImportFile(r, path, source)) return;
  const auto copy = [&](Document& doc) { return CopyProfileTable(source, from, doc, to) == 1; };
  if (!ChangeKeyboardDocument(r, copy)) return;
  Done(r, ProfileNumber(to));
}

void KeyboardSession::DoCopyProfile(SessionResult& r, int from, int to) {
  const auto copy = [&](Document& doc) { return CopyProfileTable(doc, from, doc, to) == 1; };
  if (!ChangeKeyboardDocument(r, copy)) return;
  Done(r, ProfileNumber(to));
}

void KeyboardSession::DoFactoryReset(SessionResult& r) {
  DeviceTransaction transaction(*link_);
  if (const int rc = Claim(); rc != DEV_OK) return FailDevice(r, rc);
  WholeKeyboard present;
  if (const int rc = ReadWholeKeyboard(*link_, present); rc != DEV_OK) return FailDevice(r, rc);
  // Nothing is reset that could not be kept first.
  const auto backup = WriteBackup(present);
  if (!backup) {
    r.code = SessionCode::kSaveFailed;
    r.words.push_back({WordsOfJob(r.job).failed, ""});
    r.words.push_back({kNoBackupKey, ""});
    return;
  }
  const SessionWords kept{session_text::kBackupKept, *backup};
  if (const int rc = WriteWholeKeyboard(*link_, CoreSide(), FactoryKeyboard(present), RestoreParts::kAll);
      rc != DEV_OK) {
    FailDevice(r, rc);
    r.words.push_back(kept);
    return;
  }
  // The key maps and macros went through the working document as an import's do.
  Document doc;
  {
    std::scoped_lock lock(DocumentLock());
    doc = CloneDocument(WorkingDocument());
  }
  {
    std::lock_guard lock(stateMutex_);
    pending_ = {};
    ClearHistory(r);
    view_ = CloneDocument(doc);
    base_ = std::move(doc);
  }
  Done(r);
  r.words.push_back(kept);
}

void KeyboardSession::DoWriteKeySheet(SessionResult& r, const std::string& path, int languageIndex) {
  const std::string svg = KeySheetSvg(View(), languageIndex);
  std::string error;
  const bool pdf = path.ends_with(".pdf");
  if (pdf ? !WriteSheetPdf(svg, kHardwareProfileCount, path, error) : !WriteFileAtomically(path, svg)) {
    return Fail(r, SessionCode::kSaveFailed, path);
  }
  Done(r, path);
}

std::vector<SheetPicture> KeyboardSession::KeySheetPictures(int languageIndex, double scale) const {
  std::string error;
  return SheetPictures(KeySheetSvg(View(), languageIndex), kHardwareProfileCount, scale, error);
}

}  // namespace tarvolin
