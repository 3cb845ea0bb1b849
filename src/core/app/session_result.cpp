/*
 * Turns the outcome of a session job into a result code and into text for the user. Device results
 * are first narrowed to a SessionCode, from which the sentence giving the reason is chosen, while
 * a table supplies the done and failed sentences of each job. Up to that point sentences are only
 * language keys with an argument; SessionText looks them up and joins them, so one result can be
 * shown in different languages. The functions keep no state between calls.
 */
#include "core/app/session_result.h"

#include <array>

#include "core/device/protocol.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"

namespace tarvolin {

namespace {

struct JobWordsRow {
  SessionJob job;
  JobWords words;
};

// Rows are found by their job, not by position, so their order is free, but a job left out gets
// empty keys from WordsOfJob. The array's length is deduced from the rows, which is why each one
// names its type.
constexpr std::array kJobWords = {
    JobWordsRow{SessionJob::kConnect, {"SESSION_CONNECT_DONE", "SESSION_CONNECT_FAILED"}},
    JobWordsRow{SessionJob::kKeyboardBack, {"SESSION_KEYBOARD_BACK_DONE", "SESSION_READ_FAILED"}},
    JobWordsRow{SessionJob::kReload, {"SESSION_RELOAD_DONE", "SESSION_READ_FAILED"}},
    JobWordsRow{SessionJob::kRefresh, {"SESSION_KEYBOARD_BACK_DONE", "SESSION_READ_FAILED"}},
    JobWordsRow{SessionJob::kApply, {"SESSION_APPLY_DONE", "SESSION_APPLY_FAILED"}},
    JobWordsRow{SessionJob::kImport, {"SESSION_IMPORT_DONE", "SESSION_IMPORT_FAILED"}},
    JobWordsRow{SessionJob::kImportProfile, {"SESSION_IMPORT_PROFILE_DONE", "SESSION_IMPORT_FAILED"}},
    JobWordsRow{SessionJob::kCopyProfile, {"SESSION_COPY_PROFILE_DONE", "SESSION_COPY_PROFILE_FAILED"}},
    JobWordsRow{SessionJob::kFactoryReset, {"SESSION_RESET_DONE", "SESSION_RESET_FAILED"}},
    JobWordsRow{SessionJob::kExport, {"SESSION_EXPORT_DONE", "SESSION_EXPORT_FAILED"}},
    JobWordsRow{SessionJob::kKeySheet, {"SESSION_SHEET_DONE", "SESSION_SHEET_FAILED"}},
    JobWordsRow{SessionJob::kBackup, {"SESSION_BACKUP_DONE", "SESSION_BACKUP_FAILED"}},
    JobWordsRow{SessionJob::kNewFile, {"SESSION_NEW_FILE_DONE", "SESSION_NEW_FILE_FAILED"}},
    JobWordsRow{SessionJob::kSelectProfile, {"SESSION_PROFILE_DONE", "SESSION_PROFILE_FAILED"}},
    JobWordsRow{SessionJob::kReadLighting, {"SESSION_LIGHT_READ_DONE", "SESSION_LIGHT_READ_FAILED"}},
    JobWordsRow{SessionJob::kEditLighting, {"SESSION_LIGHT_DONE", "SESSION_LIGHT_FAILED"}},
    JobWordsRow{SessionJob::kReportRate, {"SESSION_RATE_DONE", "SESSION_RATE_FAILED"}},
    JobWordsRow{SessionJob::kEnterBoot, {"SESSION_BOOT_DONE", "SESSION_BOOT_FAILED"}},
    JobWordsRow{SessionJob::kSaveDraft, {"SESSION_DRAFT_SAVE_DONE", "SESSION_DRAFT_SAVE_FAILED"}},
    JobWordsRow{SessionJob::kLoadDraft, {"SESSION_DRAFT_LOAD_DONE", "SESSION_DRAFT_LOAD_FAILED"}},
    JobWordsRow{SessionJob::kDiscardDraft, {"SESSION_DRAFT_DISCARD_DONE", "SESSION_DRAFT_DISCARD_FAILED"}},
    JobWordsRow{SessionJob::kUndo, {"SESSION_UNDO_DONE", "SESSION_UNDO_FAILED"}},
    JobWordsRow{SessionJob::kRedo, {"SESSION_REDO_DONE", "SESSION_REDO_FAILED"}},
};

// Chinese sentences end in a full-width stop and follow each other without a
// space; sentences of other languages get one.
bool EndsWithFullWidthStop(const std::string& text) {
  // Each stop is three bytes in UTF-8, so the whole sequence is compared as a suffix; an ASCII "."
  // matches none of them.
  for (const char* stop : {"\xE3\x80\x82", "\xEF\xBC\x81", "\xEF\xBC\x9F"}) {  // 。！？
    if (text.ends_with(stop)) return true;
  }
  return false;
}

}  // namespace

JobWords WordsOfJob(SessionJob job) {
  for (const auto& row : kJobWords) {
    if (row.job == job) return row.words;
  }
  // Empty strings rather than null pointers, because callers build a std::string from these
  // fields.
  return {"", ""};
}

std::string SessionText(const SessionResult& result, int languageIndex) {
  std::string text;
  for (const SessionWords& words : result.words) {
    const std::string format = LoadLangText(words.key, languageIndex);
    // Without an argument the text skips formatting, so a "%s" in it would be shown literally.
    const std::string sentence = words.arg.empty() ? format : FormatWithString(format, words.arg);
    // Skipped before the separator is added, so an empty sentence leaves no doubled or trailing
    // space.
    if (sentence.empty()) continue;
    // The text so far decides, not the language index: "Done." and "Kept." give "Done. Kept.",
    // while a text ending in a full-width stop is continued directly.
    if (!text.empty() && !EndsWithFullWidthStop(text)) text += ' ';
    text += sentence;
  }
  return text;
}

SessionCode SessionCodeOfDevice(int deviceResult, bool waitCancelled) {
  switch (deviceResult) {
    case DEV_OK: return SessionCode::kOk;
    // The cancel flag counts only here; a cancelled wait that ended in DEV_NO_REPLY still gives
    // kNoReply.
    case DEV_BUSY: return waitCancelled ? SessionCode::kCancelled : SessionCode::kBusy;
    case DEV_NO_REPLY: return SessionCode::kNoReply;
    case DEV_WRITE_FAILED: return SessionCode::kWriteFailed;
    default: return SessionCode::kRefused;  // status bytes, refused pages and arguments
  }
}

// The holder is used for kBusy alone and the file for kSaveFailed and kBadFile alone; other codes
// ignore both. kOk gives an empty key, as there is nothing to explain.
SessionWords WhyWords(SessionCode code, const std::string& holder, const std::string& file) {
  using namespace session_text;
  switch (code) {
    case SessionCode::kOk: return {};
    case SessionCode::kBusy: return holder.empty() ? SessionWords{kWhyBusyUnnamed, ""} : SessionWords{kWhyBusy, holder};
    case SessionCode::kCancelled: return {kWhyCancelled, ""};
    case SessionCode::kNoReply: return {kWhyNoReply, ""};
    case SessionCode::kRefused: return {kWhyRefused, ""};
    case SessionCode::kWriteFailed: return {kWhyWriteFailed, ""};
    case SessionCode::kSaveFailed: return {kWhySaveFailed, file};
    case SessionCode::kBadFile: return {kWhyBadFile, file};
  }
  return {};
}

}  // namespace tarvolin
