#include "cli/config_session.h"

#include <unistd.h>

#include <filesystem>

#include "core/device/device_link.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/keys/key_assignment.h"

namespace tarvolin::cli {

bool OpenKeyboardSession(CliContext& ctx, ConfigSession& session) {
  session.link = OpenKeyboard(ctx, session.events);
  return static_cast<bool>(session.link);
}

bool OpenAndLoad(CliContext& ctx, ConfigSession& session) {
  if (!OpenKeyboardSession(ctx, session)) return false;
  if (LoadWorkingDocumentFromKeyboard(*session.link) != 1) {
    // The read goes through the profile file: a folder that cannot take it is the
    // user's to fix, not the keyboard's.
    const std::filesystem::path folder = std::filesystem::path(ProfilePath()).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0) {
      Fail(ctx, "the profile folder " + folder.string() + " cannot be written, so the keyboard's key maps and "
                "macros cannot be kept in the profile file; nothing was changed");
    } else {
      Fail(ctx, "could not read the key maps and macros from the keyboard; nothing was changed");
    }
    return false;
  }
  return true;
}

std::optional<int> ProfileToEdit(CliContext& ctx, ConfigSession& session, std::optional<int> given) {
  if (given) return given;
  const int active = GetActiveProfile(*session.link);
  if (active < 0 || active >= kHardwareProfileCount) {
    Fail(ctx, "the keyboard reports no active hardware profile; name one with --profile");
    return std::nullopt;
  }
  return active;
}

bool ApplySession(CliContext& ctx, ConfigSession& session, UploadScope scope) {
  const ApplyOutcome outcome = SaveAndUpload(*session.link, session.events, scope);
  if (outcome.Ok()) return true;
  if (outcome.saved != 1) {
    Fail(ctx, "could not write the profile file " + ProfilePath());
  }
  if (outcome.uploaded != DEV_OK) {
    // 0 is also the upload's refusal, whose reason the core has already printed.
    const std::string code =
        outcome.uploaded < 0 ? " (" + std::string(DevResultName(outcome.uploaded)) + ")" : std::string();
    Fail(ctx, "the configuration did not reach the keyboard" + code +
                  (outcome.saved == 1 ? "; it is kept in the profile file: 'tarvolinctl apply' sends it again" : ""));
  }
  return false;
}

CLI::Option* AddProfileOption(CLI::App& cmd, std::optional<int>& profile) {
  return cmd.add_option("--profile", profile, "Hardware profile 0, 1 or 2 (default: the keyboard's active one)")
      ->check(CLI::Range(0, kHardwareProfileCount - 1));
}

}  // namespace tarvolin::cli
