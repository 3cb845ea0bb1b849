// tarvolinctl profile copy, reset --all: whole hardware profiles and the whole
// keyboard at once. (import --profile lives with import.)
#include <fmt/format.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>

#include "cli/cli_context.h"
#include "cli/config_session.h"
#include "core/exchange/keyboard_backup.h"
#include "core/device/dev_result.h"
#include "core/device/protocol.h"
#include "core/document/document_file.h"
#include "core/document/document_state.h"
#include "core/document/profile_transfer.h"
#include "core/exchange/whole_keyboard.h"

namespace tarvolin::cli {

namespace {

constexpr int kProfileOpsOrder = 44;

struct CopyOptions {
  int from = 0;
  int to = 0;
};

void RunCopy(const CopyOptions& opt, CliContext& ctx) {
  // Rejected before a session is opened, so nothing is read or written for a copy without effect.
  if (opt.from == opt.to) return Fail(ctx, "a profile copied onto itself changes nothing", kExitUsage);
  ConfigSession session;
  if (!OpenAndLoad(ctx, session)) return;
  {
    std::scoped_lock lock(DocumentLock());
    Document& working = WorkingDocument();
    // Source and target are the same document, since both profiles live in it. Any result but 1
    // ends the command before ApplySession, so the keyboard keeps what it had.
    if (CopyProfileTable(working, opt.from, working, opt.to) != 1) {
      return Fail(ctx, "the copy would need more than 100 macros; nothing was changed");
    }
  }
  // All profiles are uploaded although only one was overwritten, because the copy can bring macros
  // along and the macro list is common to the profiles.
  if (!ApplySession(ctx, session, UploadScope::kAllProfiles)) return;
  std::cout << fmt::format("copied the keys of profile {} onto profile {}\n", opt.from, opt.to);
}

// The order matters: both flags are checked first, then the keyboard is read, the backup is
// written, and only then is anything sent. Each failure before the last step leaves the keyboard
// as it was.
void RunReset(bool all, bool yes, CliContext& ctx) {
  if (!all) return Fail(ctx, "reset needs --all (everything: keys, macros and lighting of every profile)", kExitUsage);
  if (!yes) return Fail(ctx, "reset --all replaces everything the keyboard holds; confirm with --yes", kExitUsage);
  ConfigSession session;
  if (!OpenKeyboardSession(ctx, session)) return;
  WholeKeyboard present;
  if (const int rc = ReadWholeKeyboard(*session.link, present); rc != DEV_OK) {
    return Fail(ctx, fmt::format("could not read the keyboard to back it up: {} [{}]; nothing was changed",
                                 DevResultText(rc), DevResultName(rc)));
  }
  const auto backup = WriteBackup(present);
  if (!backup) return Fail(ctx, "could not write a backup of the keyboard in the profile folder; nothing was changed");
  // Printed before the write starts, so the user has the backup's name even if the reset is
  // interrupted.
  std::cout << "kept the keyboard's previous configuration in " << *backup << '\n';
  // The factory state is derived from what was just read, so the read serves both this and the
  // backup.
  const WholeKeyboard factory = FactoryKeyboard(present);
  // A failure here can leave the keyboard partly reset, which is why the message gives the restore
  // command with the backup's name.
  if (const int rc = WriteWholeKeyboard(*session.link, session.events, factory, RestoreParts::kAll); rc != DEV_OK) {
    return Fail(ctx, fmt::format("the keyboard did not take the whole reset: {} [{}]; 'tarvolinctl restore {}' undoes "
                                 "what it took", DevResultText(rc), DevResultName(rc), *backup));
  }
  std::cout << "reset every profile's keys, the macros and the lighting to the factory state\n";
}

void InstallProfileOps(CLI::App& app, CliContext& ctx) {
  // get_subcommand throws when "profile" does not exist, so the installer that adds it has to run
  // before this one.
  auto* profile = app.get_subcommand("profile");
  auto copy = std::make_shared<CopyOptions>();
  auto* cp = profile->add_subcommand("copy", "Copy the keys of profile Q onto profile P (the macros they play come "
                                             "along); the other profiles stay as they are");
  // The source comes first: 'profile copy 0 2' overwrites profile 2 with the keys of profile 0.
  cp->add_option("Q", copy->from, "Profile to copy (0..2)")->required()->check(CLI::Range(0, 2));
  cp->add_option("P", copy->to, "Profile to overwrite (0..2)")->required()->check(CLI::Range(0, 2));
  cp->callback([copy, &ctx] { RunCopy(*copy, ctx); });

  auto all = std::make_shared<bool>(false);
  auto yes = std::make_shared<bool>(false);
  auto* reset = app.add_subcommand("reset", "Restore every profile's keys, the macros and the lighting to the factory "
                                            "state, after a whole-keyboard backup whose name is printed");
  // Neither flag is marked as required, so that RunReset can explain what is missing in its own
  // words.
  reset->add_flag("--all", *all, "Everything: keys, macros and lighting of all three profiles");
  reset->add_flag("--yes", *yes, "Confirm");
  reset->callback([all, yes, &ctx] { RunReset(*all, *yes, ctx); });
}

const bool profileOpsCommandsRegistered = RegisterCommands(kProfileOpsOrder, &InstallProfileOps);

}  // namespace

}  // namespace tarvolin::cli
