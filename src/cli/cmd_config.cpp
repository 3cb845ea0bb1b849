// tarvolinctl read-back, export, import, apply: whole configuration files in and
// out of the keyboard, and sending the profile file again.
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_files.h"
#include "cli/config_session.h"
#include "cli/file_args.h"
#include "core/exchange/keyboard_backup.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/import_export.h"
#include "core/document/profile_transfer.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/exchange/profile_file.h"
#include "core/lang/language.h"

namespace tarvolin::cli {

namespace {

// Moves whole configurations between files, the profile file and the keyboard. Read-back saves
// straight from the device, while export goes through the process-wide working document. Import
// either replaces all three profiles or merges one profile into what the keyboard holds now, and
// apply sends the stored profile file. Before writing to the keyboard, import and apply try to
// keep a backup of it. Input files are read in full before that backup is made.
struct FileOptions {
  std::string file;
  bool force = false;
};

struct ImportOptions {
  std::string file;
  // Empty means the file replaces all three hardware profiles.
  std::optional<int> profile;
  // The profile to take from the file. It is accepted just together with `profile` and defaults to
  // the same number.
  std::optional<int> from;
};

void RunReadBack(const FileOptions& opt, CliContext& ctx) {
  const std::string& file = opt.file;
  if (!MayReplace(ctx, file, opt.force)) return;
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  // Success is 1 here, as it is for ExportWorkingDocument, DecodeDocument, CopyProfileTable and
  // LoadDocument below, so these results are compared with 1 and not with DEV_OK.
  if (ReadKeyboardToFile(*session.link, file) != 1) {
    return Fail(ctx, "could not read the keyboard's key maps and macros into " + file + "; the file is unchanged");
  }
  std::cout << "read the keyboard into " << file << '\n';
}

void RunExport(const FileOptions& opt, CliContext& ctx) {
  const std::string& file = opt.file;
  if (!MayReplace(ctx, file, opt.force)) return;
  ConfigSession session;
  // ExportWorkingDocument takes no session and writes the working document, so the keyboard's
  // contents have to be loaded into that first; opening the keyboard alone would not be enough.
  if (!OpenAndLoad(ctx, session)) return;
  std::string error;
  if (ExportWorkingDocument(file, error) != 1) {
    return Fail(ctx, "could not write " + file + ": " + error + "; the file is unchanged");
  }
  std::cout << "exported the configuration to " << file << '\n';
}

// One hardware profile from a file: the keyboard's present contents are read
// first, so the other two profiles and their macros stay as they are.
void RunImportProfile(const std::string& file, int profile, int from, CliContext& ctx) {
  // Read and decoded before the session is opened, so an unusable file ends the command with the
  // keyboard untouched.
  const auto bytes = ReadConfigFileForCommand(ctx, file);
  if (!bytes) return;
  // Kept apart from the working document, because the copy below needs both at once: this one as
  // the source and the keyboard's contents as the target.
  Document source;
  if (DecodeDocument(*bytes, source) != 1) return Fail(ctx, "not enough memory to read " + file);
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  if (const auto backup = BackUpKeyboard(*session.link)) {
    std::cout << "kept the keyboard's previous configuration in " << *backup << '\n';
  }
  {
    // Covers the change to the working document and ends with this block, so this function does
    // not hold the lock during the upload.
    std::scoped_lock lock(DocumentLock());
    // The macros are counted together: 70 that stay and 40 that come with the profile make 110,
    // over the limit of 100, and the copy is refused. Returning here skips ApplySession, so
    // nothing has been sent to the keyboard.
    if (CopyProfileTable(source, from, WorkingDocument(), profile) != 1) {
      return Fail(ctx, "the profile's macros and the keyboard's would be more than 100; nothing was changed");
    }
  }
  // All three profiles are sent although one was replaced. The other two come from what
  // OpenAndLoad has just read, so they go back with the keyboard's own contents.
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  std::cout << "imported profile " << from << " of " << file << " into hardware profile " << profile
            << "; the other profiles are unchanged\n";
}

void RunImport(const std::string& file, CliContext& ctx) {
  if (!CheckInputFile(ctx, file)) return;
  // Made this early because the check below reports through session.events. The keyboard itself is
  // not opened until OpenKeyboardSession.
  ConfigSession session;
  // A bad file is refused before the keyboard is touched; a JSON file names the
  // place of its fault.
  if (!IsJsonPath(file) && CheckDocumentFile(file, session.events) != kDocCheckOk) {
    // Gives the explanation in the user's language through the session's events; Fail then adds
    // the file name and sets the exit status.
    session.events.MessageBox("MAIN_PROMPT_INPORT", LoadLangText("MAIN_PROMPT_INPORT", GetLanguageIndex()));
    return Fail(ctx, "not a valid configuration file: " + file);
  }
  // The file is taken whole before the backup below is made: that backup may
  // push the oldest one out, and the file being imported may be that one.
  const auto bytes = ReadConfigFileForCommand(ctx, file);
  if (!bytes) return;
  // ImportConfigFile takes a path and not bytes, so the content read above gets a file of its own.
  // The object is a named local so that it lasts until the import has returned.
  const TemporaryConfigFile copy(*bytes);
  if (!copy.Written()) return Fail(ctx, "cannot write a temporary copy of " + file + "; nothing was changed");
  // The file replaces everything, so the keyboard's contents are not needed:
  // import is what repairs a keyboard whose macro area no longer decodes. They
  // are kept as a backup when they can be read.
  if (!OpenKeyboardSession(ctx, session)) return;
  if (const auto backup = BackUpKeyboard(*session.link)) {
    std::cout << "kept the keyboard's previous configuration in " << *backup << '\n';
  } else {
    std::cerr << "warning: the keyboard's current configuration could not be read or kept; importing without a backup\n";
  }
  switch (ImportConfigFile(*session.link, session.events, session.host, copy.Path())) {
    case kImportOk:
      std::cout << "imported " << file << " into all three hardware profiles\n";
      return;
    case kImportRefused:
      return Fail(ctx, "not a valid configuration file: " + file);
    // Neither complete nor refused: the import got under way, and the keyboard or the profile file
    // may lack a part. The message therefore points to apply instead of saying that nothing was
    // changed.
    default:
      return Fail(ctx, "imported " + file + ", but it did not all reach the keyboard or the profile file; "
                       "'tarvolinctl apply' sends the profile file again");
  }
}

void RunApply(CliContext& ctx) {
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  const std::string path = ProfilePath();
  // Fills the working document from the profile file and not from the keyboard, since ApplySession
  // below is to send what the file holds.
  if (LoadDocument(path) != 1) {
    return Fail(ctx, "no usable profile file " + path + " (it is made by the first command that reads the keyboard)");
  }
  const auto backup = BackUpKeyboard(*session.link);
  // Stricter than RunImport, which merely warns: without a backup apply stops before anything is
  // sent.
  if (!backup) {
    return Fail(ctx, "could not keep a backup of the keyboard's configuration in the profile folder; nothing was changed");
  }
  std::cout << "kept the keyboard's previous configuration in " << *backup << '\n';
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  std::cout << "applied the profile file to all three hardware profiles\n";
}

void InstallConfig(CLI::App& app, CliContext& ctx) {
  auto readBackFile = std::make_shared<FileOptions>();
  auto* readBack = app.add_subcommand("read-back", "Save the keyboard's key maps and macros to a configuration file");
  readBack->add_option("file", readBackFile->file, "Configuration file to write (*.tvl)")->required();
  readBack->add_flag("--force", readBackFile->force, "Replace the file when it exists");
  readBack->callback([readBackFile, &ctx] { RunReadBack(*readBackFile, ctx); });

  auto exportFile = std::make_shared<FileOptions>();
  auto* exp = app.add_subcommand("export", "Read the keyboard and export its configuration to a file");
  exp->add_option("file", exportFile->file, "Configuration file to write: *.json for the JSON form, else the binary *.tvl form")->required();
  exp->add_flag("--force", exportFile->force, "Replace the file when it exists");
  exp->callback([exportFile, &ctx] { RunExport(*exportFile, ctx); });

  auto importOpt = std::make_shared<ImportOptions>();
  auto* imp = app.add_subcommand("import", "Write a configuration file into all three hardware profiles, or with "
                                           "--profile into one; the keyboard's previous configuration is kept as a "
                                           "backup ('tarvolinctl restore BACKUP' undoes the import)");
  imp->add_option("file", importOpt->file, "Configuration file to read: *.json (JSON form) or *.tvl")->required();
  AddProfileOption(*imp, importOpt->profile)->description("Write only this hardware profile (0..2); the others stay");
  imp->add_option("--from", importOpt->from, "With --profile: the file's profile to take (0..2; default the same)")
      ->check(CLI::Range(0, 2));
  imp->callback([importOpt, &ctx] {
    // Without --profile the whole file is imported and --from would have no effect, so giving it
    // alone is a usage error.
    if (importOpt->from && !importOpt->profile) return Fail(ctx, "--from goes with --profile", kExitUsage);
    if (importOpt->profile) {
      // With "--profile 2" alone the file's profile 2 is taken; with "--profile 2 --from 0" its
      // profile 0 goes into hardware profile 2.
      return RunImportProfile(importOpt->file, *importOpt->profile, importOpt->from.value_or(*importOpt->profile), ctx);
    }
    RunImport(importOpt->file, ctx);
  });

  auto* apply = app.add_subcommand("apply", "Send the profile file ($Profile0) to the keyboard again; the keyboard's "
                                             "previous configuration is kept as a backup");
  apply->callback([&ctx] { RunApply(ctx); });
}

// The order 40 sorts these commands in --help between the device commands at 10 and backup at 43.
const bool configCommandsRegistered = RegisterCommands(40, &InstallConfig);

}  // namespace

}  // namespace tarvolin::cli
