#include "core/app/app_session.h"

#include <chrono>
#include <thread>

#include "core/app/app_settings.h"
#include "core/app/app_state.h"
#include "core/app/command_line.h"
#include "core/app/instance_messages.h"
#include "core/document/document_locks.h"
#include "core/platform/app_paths.h"
#include "core/platform/process_launch.h"
#include "core/platform/runtime_folder.h"

namespace tarvolin {

namespace {

// A running copy that takes messages: kAnswered or kNoAnswer. For the lock
// holder, keep trying for a moment in case it has not begun to listen yet.
SendResult HandOver(const std::string& folder, const InstanceMessage& message, bool lockHeld) {
  const auto until = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(lockHeld ? kRunningCopyConnectMs : 0);
  for (;;) {
    const auto result = SendToRunningCopy(folder, message, kHandOverAnswerTimeoutMs);
    if (result != SendResult::kNoRunningCopy || std::chrono::steady_clock::now() >= until) {
      return result;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

}  // namespace

AppSession::Outcome AppSession::Start(const std::vector<std::string>& args,
                                      const std::string& modulePath) {
  // 1. The framework store's root is fixed (kRegistryRoot). 2. Paths.
  SetAppPaths(BuildAppPaths(modulePath));
  const auto& paths = GetAppPaths();
  auto& state = GetAppState();
  // 3. The settings key; without it the run goes on and the language falls back.
  state.settingsKey = OpenSettingsKey(paths);
  // 4. The document and snapshot locks exist before any thread that uses them.
  DocumentLock();
  SnapshotLock();
  // 5. The main window object clears start quiet.
  state.startQuiet = false;

  // 6. Switches, in order.
  const auto folder = PrivateRuntimeFolder();
  for (const auto sw : ParseStartSwitches(args)) {
    if (sw == StartSwitch::kStart) {
      state.startQuiet = true;
    } else if (folder && HandOver(*folder, kExitAppMessage, false) != SendResult::kNoRunningCopy) {
      return Outcome::kEnd;
    }
  }

  // 7. Single instance.
  if (folder && instance_.Acquire(*folder) == SingleInstance::Claim::kHeldByOther &&
      HandOver(*folder, kShowMainMessage, true) != SendResult::kNoRunningCopy) {
    return Outcome::kEnd;
  }

  // 8. The companion program; whether it starts makes no difference.
  LaunchProgram(paths.companionProgram);
  return Outcome::kRun;
}

void AppSession::CreateRuntimeObjects() {
  EnsureDataFolder(GetAppPaths());
  events_.Create(NamedEvents::UserScope());
}

void AppSession::ServeOne(CoreEvents& events) {
  instance_.ServeOne(
      [&events](const InstanceMessage& m) { return DispatchInstanceMessage(events, m); },
      kHandOverReadTimeoutMs, MayWaitForUser);
}

void AppSession::ReleaseInstanceAndEvents() {
  instance_.Release();
  events_.Close();
}

}  // namespace tarvolin
