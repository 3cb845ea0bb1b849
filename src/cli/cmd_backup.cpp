// tarvolinctl backup, restore: everything the keyboard holds, in one JSON file
// and back.
#include <fmt/format.h>

#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "cli/file_args.h"
#include "core/exchange/keyboard_backup.h"
#include "core/device/dev_result.h"
#include "core/device/protocol.h"
#include "core/exchange/backup_json.h"
#include "core/exchange/profile_file.h"
#include "core/platform/atomic_file.h"

namespace tarvolin::cli {

namespace {

// Moves a complete image of the keyboard into a JSON file and back. Saving settles the file name
// and the overwrite question first, then reads the device in full and writes the file. Restoring
// decodes the file completely, opens the keyboard, tries to keep a copy of its present contents,
// writes the chosen parts and reads the device again to compare. A WholeKeyboard in memory stands
// between file and device in both directions, so neither side is written from a half-read source.
constexpr int kBackupOrder = 43;

struct BackupOptions {
  std::string file;
  bool force = false;
  // Used by restore alone; empty means the whole keyboard, otherwise it is one of the names in
  // PartNames.
  std::string only;
};

// The names must agree with the IsMember list given to --only in InstallBackup: RunRestore looks
// them up with at(), which throws std::out_of_range for a name that is missing here.
const std::map<std::string, RestoreParts>& PartNames() {
  static const std::map<std::string, RestoreParts> names = {
      {"keys", RestoreParts::kKeys}, {"macros", RestoreParts::kMacros}, {"lighting", RestoreParts::kLighting}};
  return names;
}

void RunBackup(const BackupOptions& opt, CliContext& ctx) {
  if (!IsJsonPath(opt.file)) return Fail(ctx, "a backup is a JSON file: give a name ending in .json", kExitUsage);
  // Asked before the keyboard is opened, so a refusal to overwrite costs no exchange with the
  // device.
  if (!MayReplace(ctx, opt.file, opt.force)) return;
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  WholeKeyboard image;
  // The image is complete before the file is written. A keyboard that stops answering halfway
  // therefore leaves an earlier backup of that name as it was.
  if (const int rc = ReadWholeKeyboard(*session.link, image); rc != DEV_OK) {
    return Fail(ctx, fmt::format("could not read the whole keyboard: {} [{}]; {} is unchanged", DevResultText(rc), DevResultName(rc), opt.file));
  }
  std::string error;
  if (!WriteBackupFile(image, opt.file, error)) {
    // The error text can be empty, and then the colon before it is left out too.
    return Fail(ctx, fmt::format("could not write {}{}; the file is unchanged", opt.file, error.empty() ? "" : ": " + error));
  }
  std::cout << "saved the whole keyboard (key maps, macros, lighting, paint maps, report rate, active profile) to "
            << opt.file << '\n';
}

// The backup in `path`, decoded whole before anything is written.
std::optional<WholeKeyboard> ReadBackupFile(CliContext& ctx, const std::string& path) {
  if (!CheckInputFile(ctx, path)) return std::nullopt;
  // Decided by the name alone, before the content is read, so a binary configuration file gets a
  // pointer to import instead of a JSON parse error.
  if (!IsJsonPath(path)) {
    Fail(ctx, fmt::format("{} is not a backup of the whole keyboard (those are .json files); "
                          "'tarvolinctl import {}' writes a configuration file", path, path));
    return std::nullopt;
  }
  const auto text = ReadWholeFile(path);
  if (!text) {
    Fail(ctx, fmt::format("cannot read {}", path));
    return std::nullopt;
  }
  WholeKeyboard image;
  std::string error;
  std::vector<std::string> warnings;
  const int result = WholeKeyboardOfJson(*text, image, error, warnings);
  // Printed whatever the result, so warnings about a refused file appear too, ahead of the message
  // that refuses it.
  for (const std::string& w : warnings) std::cerr << "tarvolinctl: warning: " << path << ": " << w << '\n';
  // JSON of another kind is not treated as damaged: the message names the command that takes it.
  if (result == kJsonOtherKind) {
    Fail(ctx, fmt::format("{}: {}; 'tarvolinctl import {}' writes it", path, error, path));
    return std::nullopt;
  }
  if (result != kJsonOk) {
    Fail(ctx, fmt::format("{}: {}; nothing was written", path, error));
    return std::nullopt;
  }
  return image;
}

void RunRestore(const BackupOptions& opt, CliContext& ctx) {
  RestoreParts parts = RestoreParts::kAll;
  if (!opt.only.empty()) parts = PartNames().at(opt.only);
  // Decoded before the keyboard is opened and before BackUpKeyboard runs. A bad file thus changes
  // nothing, and it does no harm if the new automatic backup pushes out the oldest one and that is
  // the file being restored.
  const auto image = ReadBackupFile(ctx, opt.file);
  if (!image) return;
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  // Failing to keep a copy is a warning and no reason to stop, so a keyboard whose present
  // contents cannot be read can still be restored.
  if (const auto kept = BackUpKeyboard(*session.link)) {
    std::cout << "kept the keyboard's previous configuration in " << *kept << '\n';
  } else {
    std::cerr << "warning: the keyboard's current configuration could not be read or kept; restoring without a backup\n";
  }
  // A failure here can leave some of the parts written and others not. Running the command again
  // starts over from the same file, which is what the message asks for.
  if (const int rc = WriteWholeKeyboard(*session.link, session.events, *image, parts); rc != DEV_OK) {
    return Fail(ctx, fmt::format("the keyboard did not take all of {}: {} [{}]; run the restore again", opt.file, DevResultText(rc), DevResultName(rc)));
  }
  WholeKeyboard back;
  // A successful write is not taken as proof. The comparison gets the same `parts` as the write,
  // so after "--only keys" it knows that macros and lighting were not meant to change. If reading
  // back fails, the comparison is skipped and the result counts as unconfirmed.
  if (ReadWholeKeyboard(*session.link, back) != DEV_OK || !RestoredAsWritten(*image, back, parts)) {
    return Fail(ctx, fmt::format("restored {}, but the keyboard reads back otherwise; run the restore again", opt.file));
  }
  std::cout << fmt::format("restored {} from {} and read it back\n",
                           opt.only.empty() ? "the whole keyboard" : opt.only, opt.file);
}

void InstallBackup(CLI::App& app, CliContext& ctx) {
  auto backupOpt = std::make_shared<BackupOptions>();
  auto* backup = app.add_subcommand("backup", "Save everything the keyboard holds to FILE.json: key maps and macros of "
                                              "the three profiles, lighting, paint maps, report rate, active profile");
  backup->add_option("FILE", backupOpt->file, "Backup to write (*.json)")->required();
  backup->add_flag("--force", backupOpt->force, "Replace FILE when it exists");
  backup->callback([backupOpt, &ctx] { RunBackup(*backupOpt, ctx); });

  auto restoreOpt = std::make_shared<BackupOptions>();
  auto* restore = app.add_subcommand("restore", "Write a backup of the whole keyboard back and read it back to confirm; "
                                                "a bad backup is refused before anything is written. The automatic "
                                                "backups taken before import and apply undo those this way");
  restore->add_option("FILE", restoreOpt->file, "Backup to read (*.json, from 'tarvolinctl backup')")->required();
  restore->add_option("--only", restoreOpt->only, "Write one part only: keys, macros or lighting")
      ->check(CLI::IsMember({"keys", "macros", "lighting"}));
  restore->callback([restoreOpt, &ctx] { RunRestore(*restoreOpt, ctx); });
}

const bool backupCommandsRegistered = RegisterCommands(kBackupOrder, &InstallBackup);

}  // namespace

}  // namespace tarvolin::cli
