#include "cli/config_session.h"

#include <unistd.h>

#include <filesystem>

#include "core/device/connection.h"
#include "core/device/device_link.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/keys/key_assignment.h"

namespace tarvolin::cli {

bool OpenKeyboardSession(CliContext& ctx, ConfigSession& session) {
  session.link = OpenKeyboard(ctx, session.events);
  if (!session.link) return false;
  // Key maps are decoded and built relative to the keyboard's own factory key map,
  // which holds its G keys; the built-in copy a new process starts with does not,
  // so a run without the keyboard's map would write other codes into its pages.
  if (!session.link->FactoryKeyMapFromKeyboard()) {
    Fail(ctx, "could not read the keyboard's factory key map" + KeyboardSilence(*session.link) +
                  "; the key maps cannot be read or written without it, nothing was changed");
    return false;
  }
  return true;
}

bool OpenAndLoad(CliContext& ctx, ConfigSession& session) {
  if (!OpenKeyboardSession(ctx, session)) return false;
  if (LoadWorkingDocumentFromKeyboard(*session.link) != 1) {
    // The read goes through the profile file: a folder that cannot take it is the
    // user's to fix, not the keyboard's; unless the keyboard does not answer at all.
    const std::string silence = KeyboardSilence(*session.link);
    const std::filesystem::path folder = std::filesystem::path(ProfilePath()).parent_path();
    std::error_code ec;
    if (silence.empty() && (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK) != 0)) {
      Fail(ctx, "the profile folder " + folder.string() + " cannot be written, so the keyboard's key maps and "
                "macros cannot be kept in the profile file; nothing was changed");
    } else {
      Fail(ctx, "could not read the key maps and macros from the keyboard" + silence + "; nothing was changed");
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
    // A refusal's reason, where it has one, has already been told by the core.
    const std::string what = outcome.uploaded == DEV_REFUSED
                                 ? "the configuration was not sent to the keyboard"
                                 : "the configuration did not reach the keyboard: " + DeviceResultText(outcome.uploaded);
    Fail(ctx, what +
                  (outcome.saved == 1 ? "; it is kept in the profile file: 'tarvolinctl apply' sends it again" : ""));
  }
  return false;
}

CLI::Option* AddProfileOption(CLI::App& cmd, std::optional<int>& profile) {
  return cmd.add_option("--profile", profile, "Hardware profile 0, 1 or 2 (default: the keyboard's active one)")
      ->check(CLI::Range(0, kHardwareProfileCount - 1));
}

}  // namespace tarvolin::cli
