#pragma once
// What a request to the keyboard session comes back as: which job it was, a small
// result code, and the words for the user as language keys with their argument,
// so that the front end shows them in the user's language when it shows them.
// A failure's words say first what did not happen, then why.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvolin {

using SessionRequestId = std::uint64_t;

enum class SessionJob {
  kConnect,       // one connection pass
  kKeyboardBack,  // the keyboard came (back): its contents read, pending edits replayed
  kReload,        // read from the keyboard, pending edits discarded
  kRefresh,       // read again (another program may have changed it), pending edits replayed
  kApply,
  kImport,
  kImportProfile,  // one hardware profile from a file
  kCopyProfile,
  kFactoryReset,
  kExport,
  kKeySheet,
  kBackup,
  kNewFile,  // a configuration file of a new document
  kSelectProfile,
  kReadLighting,
  kEditLighting,
  kReportRate,
  kEnterBoot,
  kSaveDraft,
  kLoadDraft,
  kDiscardDraft,
  kUndo,  // a lighting or report-rate entry of the edit history written back
  kRedo,
};

enum class SessionCode {
  kOk,
  kBusy,         // another program held the keyboard for the whole wait; nothing written
  kCancelled,    // cancelled while queued or waiting for the keyboard; nothing written
  kNoReply,      // no keyboard, or it did not answer
  kRefused,      // the keyboard (or the core, on bad arguments) refused it
  kWriteFailed,  // the keyboard did not take a report in time
  kSaveFailed,   // a file could not be written
  kBadFile,      // a file offered was not good; nothing changed
};

// One sentence: a key of the language file's TEXT section and, for a text with a
// "%s", the text put in its place ("" for none).
struct SessionWords {
  std::string key;
  std::string arg;
  friend bool operator==(const SessionWords&, const SessionWords&) = default;
};

struct SessionResult {
  SessionRequestId request = 0;  // 0 for work the session started itself (a reconnect)
  SessionJob job = SessionJob::kConnect;
  SessionCode code = SessionCode::kOk;
  std::vector<SessionWords> words;
  // A lighting or report-rate edit went out to the keyboard: after a failure the
  // keyboard may hold part of it. False for an edit refused before anything was
  // sent (one the lighting as it is rules out, such as a key click outside the
  // per-key effect) and for one that never had the keyboard.
  bool sent = false;
  bool Ok() const { return code == SessionCode::kOk; }
};

// The words as shown: each sentence looked up in the language of `languageIndex`
// and formatted safely with its argument, joined by one space (none in Chinese).
std::string SessionText(const SessionResult& result, int languageIndex);

// The code of a device or lighting result: DEV_OK, DEV_BUSY (kCancelled when the
// wait was cancelled), DEV_NO_REPLY, DEV_WRITE_FAILED, and every refusal.
SessionCode SessionCodeOfDevice(int deviceResult, bool waitCancelled);

// The sentence that says why, for a failure code; `holder` names the program that
// held the keyboard ("NAME (pid N)", "" when unknown), `file` the file that could
// not be written or read.
SessionWords WhyWords(SessionCode code, const std::string& holder, const std::string& file);

// Language keys of the session's sentences.
namespace session_text {
inline constexpr const char* kWhyBusy = "SESSION_WHY_BUSY";
inline constexpr const char* kWhyBusyUnnamed = "SESSION_WHY_BUSY_UNNAMED";
inline constexpr const char* kWhyCancelled = "SESSION_WHY_CANCELLED";
inline constexpr const char* kWhyNoReply = "SESSION_WHY_NO_REPLY";
inline constexpr const char* kWhyRefused = "SESSION_WHY_REFUSED";
inline constexpr const char* kWhyWriteFailed = "SESSION_WHY_WRITE_FAILED";
inline constexpr const char* kWhySaveFailed = "SESSION_WHY_SAVE_FAILED";
inline constexpr const char* kWhyBadFile = "SESSION_WHY_BAD_FILE";
// Why a configuration file was refused, as 'tarvolinctl doc check' says it.
inline constexpr const char* kWhyCannotOpen = "SESSION_WHY_CANNOT_OPEN";
inline constexpr const char* kWhyNotConfig = "SESSION_WHY_NOT_CONFIG";
inline constexpr const char* kWhyFileFault = "SESSION_WHY_FILE_FAULT";  // "%s" is "file: fault"
// The whole-keyboard backup kept before a change, or that none could be.
inline constexpr const char* kBackupKept = "SESSION_BACKUP_KEPT";
inline constexpr const char* kBackupNotKept = "SESSION_BACKUP_NOT_KEPT";
// The edit history was cleared: the keyboard's contents were read as a new document.
inline constexpr const char* kHistoryCleared = "SESSION_HISTORY_CLEARED";
// An undo or redo that would remove a macro that keys still play.
inline constexpr const char* kWhyMacroInUse = "SESSION_WHY_MACRO_IN_USE";
}  // namespace session_text

// The sentences of each job: what was done, and what did not happen.
struct JobWords {
  const char* done;
  const char* failed;
};
JobWords WordsOfJob(SessionJob job);

}  // namespace tarvolin
