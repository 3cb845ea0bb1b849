// tarvolinctl read-back, export, import, apply: whole configuration files in and
// out of the keyboard, and sending the profile file again.
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "cli/file_args.h"
#include "cli/keyboard_backup.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/import_export.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/lang/language.h"

namespace tarvolin::cli {

namespace {

struct FileOptions {
  std::string file;
  bool force = false;
};

void RunReadBack(const FileOptions& opt, CliContext& ctx) {
  const std::string& file = opt.file;
  if (!MayReplace(ctx, file, opt.force)) return;
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  if (ReadKeyboardToFile(*session.link, file) != 1) {
    return Fail(ctx, "could not read the keyboard's key maps and macros into " + file + "; the file is unchanged");
  }
  std::cout << "read the keyboard into " << file << '\n';
}

void RunExport(const FileOptions& opt, CliContext& ctx) {
  const std::string& file = opt.file;
  if (!MayReplace(ctx, file, opt.force)) return;
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  if (ExportConfigFile(file) != 1) return Fail(ctx, "could not write " + file + "; the file is unchanged");
  std::cout << "exported the configuration to " << file << '\n';
}

void RunImport(const std::string& file, CliContext& ctx) {
  if (!CheckInputFile(ctx, file)) return;
  ConfigSession session;
  // A bad file is refused before the keyboard is touched.
  if (CheckDocumentFile(file, session.events) != kDocCheckOk) {
    session.events.MessageBox("MAIN_PROMPT_INPORT", LoadLangText("MAIN_PROMPT_INPORT", GetLanguageIndex()));
    return Fail(ctx, "not a valid configuration file: " + file);
  }
  // The file replaces everything, so the keyboard's contents are not needed:
  // import is what repairs a keyboard whose macro area no longer decodes. They
  // are kept as a backup when they can be read.
  if (!OpenKeyboardSession(ctx, session)) return;
  if (const auto backup = BackUpKeyboard(*session.link)) {
    std::cout << "kept the keyboard's previous configuration in " << *backup << '\n';
  } else {
    std::cerr << "warning: the keyboard's current configuration could not be read or kept; importing without a backup\n";
  }
  switch (ImportConfigFile(*session.link, session.events, session.host, file)) {
    case kImportOk:
      std::cout << "imported " << file << " into all three hardware profiles\n";
      return;
    case kImportRefused:
      return Fail(ctx, "not a valid configuration file: " + file);
    default:
      return Fail(ctx, "imported " + file + ", but it did not all reach the keyboard or the profile file; "
                       "'tarvolinctl apply' sends the profile file again");
  }
}

void RunApply(CliContext& ctx) {
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  const std::string path = ProfilePath();
  if (LoadDocument(path) != 1) {
    return Fail(ctx, "no usable profile file " + path + " (it is made by the first command that reads the keyboard)");
  }
  const auto backup = BackUpKeyboard(*session.link);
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
  exp->add_option("file", exportFile->file, "Configuration file to write (*.tvl)")->required();
  exp->add_flag("--force", exportFile->force, "Replace the file when it exists");
  exp->callback([exportFile, &ctx] { RunExport(*exportFile, ctx); });

  auto importFile = std::make_shared<std::string>();
  auto* imp = app.add_subcommand("import", "Write a configuration file into all three hardware profiles; "
                                           "the keyboard's previous configuration is kept as a backup");
  imp->add_option("file", *importFile, "Configuration file to read (*.tvl)")->required();
  imp->callback([importFile, &ctx] { RunImport(*importFile, ctx); });

  auto* apply = app.add_subcommand("apply", "Send the profile file ($Profile0) to the keyboard again; the keyboard's "
                                             "previous configuration is kept as a backup");
  apply->callback([&ctx] { RunApply(ctx); });
}

const bool configCommandsRegistered = RegisterCommands(40, &InstallConfig);

}  // namespace

}  // namespace tarvolin::cli
