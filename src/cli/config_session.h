#pragma once
// What the configuration commands share: one run against the keyboard that reads
// its contents into the working document (through the profile file, as the
// desktop program does on connection), lets the command change the document, and
// applies it: profile file saved, snapshot uploaded.
#include <memory>
#include <optional>
#include <string>

#include "cli/cli_context.h"
#include "cli/device_access.h"
#include "core/document/apply.h"
#include "core/document/profile_host.h"

namespace tarvolin::cli {

// The window side of the core for a command-line run: nothing to show, the
// pending-changes flag kept for the run.
class CliProfileHost : public ProfileHost {
 public:
  void SetKeyButton(int, const std::string&, bool) override {}
  void EnableApply() override { pending_ = true; }
  void DisableApply() override { pending_ = false; }
  bool HasPendingChanges() const override { return pending_; }

 private:
  bool pending_ = false;
};

struct ConfigSession {
  CliEvents events;
  CliProfileHost host;
  CliLink link;
};

// Opens the keyboard (one connection pass). false after Fail() (exit 1), also when
// the pass could not read the keyboard's factory key map.
bool OpenKeyboardSession(CliContext& ctx, ConfigSession& session);
// OpenKeyboardSession, then the working document from the keyboard's contents.
// false after Fail() when the keyboard cannot be read: nothing is then changed.
bool OpenAndLoad(CliContext& ctx, ConfigSession& session);

// The hardware profile a command works on: the one given, else the keyboard's
// active profile. nullopt after Fail() when the keyboard reports none.
std::optional<int> ProfileToEdit(CliContext& ctx, ConfigSession& session, std::optional<int> given);

// Saves the profile file and uploads with `scope`. true when both succeeded;
// false after Fail() naming the part that failed.
bool ApplySession(CliContext& ctx, ConfigSession& session, UploadScope scope);

// The --profile option: a hardware profile 0, 1 or 2.
CLI::Option* AddProfileOption(CLI::App& cmd, std::optional<int>& profile);

}  // namespace tarvolin::cli
