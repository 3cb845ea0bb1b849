// tarvolinctl read-back, export, import, apply: whole configuration files in and
// out of the keyboard, and sending the profile file again.
#include <iostream>
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/import_export.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/lang/language.h"

namespace tarvolin::cli {

namespace {

void RunReadBack(const std::string& file, CliContext& ctx) {
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  if (ReadKeyboardToFile(*session.link, file) != 1) {
    return Fail(ctx, "could not read the keyboard's key maps and macros into " + file + "; the file is unchanged");
  }
  std::cout << "read the keyboard into " << file << '\n';
}

void RunExport(const std::string& file, CliContext& ctx) {
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  if (ExportConfigFile(file) != 1) return Fail(ctx, "could not write " + file + "; the file is unchanged");
  std::cout << "exported the configuration to " << file << '\n';
}

void RunImport(const std::string& file, CliContext& ctx) {
  ConfigSession session;
  // A bad file is refused before the keyboard is touched.
  if (CheckDocumentFile(file, session.events) != kDocCheckOk) {
    session.events.MessageBox("MAIN_PROMPT_INPORT", LoadLangText("MAIN_PROMPT_INPORT", GetLanguageIndex()));
    return Fail(ctx, "not a valid configuration file: " + file);
  }
  // The file replaces everything, so the keyboard's contents are not read first:
  // import is what repairs a keyboard whose macro area no longer decodes.
  if (!OpenKeyboardSession(ctx, session)) return;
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
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  std::cout << "applied the profile file to all three hardware profiles\n";
}

void InstallConfig(CLI::App& app, CliContext& ctx) {
  auto readBackFile = std::make_shared<std::string>();
  auto* readBack = app.add_subcommand("read-back", "Save the keyboard's key maps and macros to a configuration file");
  readBack->add_option("file", *readBackFile, "Configuration file to write (*.tvl)")->required();
  readBack->callback([readBackFile, &ctx] { RunReadBack(*readBackFile, ctx); });

  auto exportFile = std::make_shared<std::string>();
  auto* exp = app.add_subcommand("export", "Read the keyboard and export its configuration to a file");
  exp->add_option("file", *exportFile, "Configuration file to write (*.tvl)")->required();
  exp->callback([exportFile, &ctx] { RunExport(*exportFile, ctx); });

  auto importFile = std::make_shared<std::string>();
  auto* imp = app.add_subcommand("import", "Write a configuration file into all three hardware profiles");
  imp->add_option("file", *importFile, "Configuration file to read (*.tvl)")->required()->check(CLI::ExistingFile);
  imp->callback([importFile, &ctx] { RunImport(*importFile, ctx); });

  auto* apply = app.add_subcommand("apply", "Send the profile file ($Profile0) to the keyboard again");
  apply->callback([&ctx] { RunApply(ctx); });
}

const bool registered = RegisterCommands(40, &InstallConfig);

}  // namespace

}  // namespace tarvolin::cli
