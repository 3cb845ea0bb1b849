/*
 * Turns focus changes, settings changes and timed rechecks into profile switches. Each of the
 * three asks follower_ for a decision, handing it freshly read rules, the current blockers and the
 * active profile, and passes the answer to Act. Act starts the switch through the hooks and runs
 * the recheck timer for as long as the follower reports that a switch waits. When a switch ends,
 * its result goes back to the follower, whose next decision passes through Act again.
 */
#include "ui/shell/app_profile_follow.h"

#include <unistd.h>

#include <filesystem>

#include "core/app/app_profile_rules.h"
#include "core/app/app_settings.h"
#include "core/common/ascii_case.h"
#include "core/platform/app_paths.h"
#include "core/platform/settings_store.h"

namespace tarvolin::ui {

namespace {

constexpr int kRecheckMs = 100;
constexpr std::size_t kMaxSeenIds = 30;
// Our windows' X11 instance name and Wayland app_id (see cmake/Install.cmake).
constexpr const char* kOwnAppId = "tarvolin";

std::string SettingsFile() {
  return (std::filesystem::path(GetAppPaths().configFolder) / kSettingsFolderName /
          (std::string(kRegistryRoot) + ".ini"))
      .string();
}

}  // namespace

// When no watcher could be opened, the object still lives: problem_ and hint_ hold what the
// opening reported, and settings changes are still followed.
AppProfileFollow::AppProfileFollow(Hooks hooks, QObject* parent) : QObject(parent), hooks_(std::move(hooks)) {
  auto opened = focus::OpenFocusWatcher(focus::SessionInfo::FromEnvironment());
  watcher_ = std::move(opened.watcher);
  problem_ = opened.problem;
  hint_ = opened.hint;
  if (watcher_) {
    notifier_ = std::make_unique<QSocketNotifier>(watcher_->Fd(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &AppProfileFollow::ReadWatcher);
  }
  recheck_.setInterval(kRecheckMs);
  connect(&recheck_, &QTimer::timeout, this, &AppProfileFollow::Recheck);
  // The store is replaced by rename on every write: its folder is watched too.
  const auto file = SettingsFile();
  settingsFile_.addPath(QString::fromStdString(std::filesystem::path(file).parent_path().string()));
  if (std::filesystem::exists(file)) settingsFile_.addPath(QString::fromStdString(file));
  // QFileSystemWatcher drops a file that is removed or replaced, so the path is added again at
  // each change of the folder. Without this, only the first replacement would be noticed through
  // the file itself.
  connect(&settingsFile_, &QFileSystemWatcher::directoryChanged, this, [this, file] {
    if (std::filesystem::exists(file)) settingsFile_.addPath(QString::fromStdString(file));
    SettingsChanged();
  });
  connect(&settingsFile_, &QFileSystemWatcher::fileChanged, this, &AppProfileFollow::SettingsChanged);
  // What has the focus now counts as the first change.
  if (watcher_) QTimer::singleShot(0, this, &AppProfileFollow::ReadWatcher);
}

AppProfileFollow::~AppProfileFollow() = default;

std::vector<std::string> AppProfileFollow::FocusedIds() const {
  return watcher_ ? watcher_->Current().ids : std::vector<std::string>();
}

// Tells whether the focused window belongs to this program, by process id where there is one. Ours
// is still reported to the follower, but kept out of seenIds_.
bool AppProfileFollow::Ours(const focus::FocusedWindow& window) const {
  if (window.pid == static_cast<int>(::getpid())) return true;
  // Without a process id (Wayland, the desktops' scripts) our app id tells.
  return window.pid == 0 && !window.ids.empty() && EqualNoCase(window.ids.front(), kOwnAppId);
}

void AppProfileFollow::ReadWatcher() {
  if (!watcher_) return;
  if (!watcher_->Dispatch()) {
    notifier_.reset();
    watcher_.reset();
    problem_ = {"FOCUS_DISPLAY_LOST", ""};
    return;
  }
  // The descriptor can become readable without a new focus, so the watcher's change counter
  // decides. seen_ starts at 0: the first read acts only if a change has been counted by then.
  if (watcher_->Changes() == seen_) return;
  seen_ = watcher_->Changes();
  const auto& window = watcher_->Current();
  if (!Ours(window)) Remember(window.ids);
  Act(follower_.OnFocus(window.ids, Ours(window), ReadAppProfileSettings(), hooks_.blockers(),
                        hooks_.activeProfile()));
}

// Goes through the ids backwards, putting each in front, so that the window's first id ends up
// first. With seenIds_ {c, a} and ids {a, b}: b gives {b, c, a}, then a is erased and put in
// front, giving {a, b, c}.
void AppProfileFollow::Remember(const std::vector<std::string>& ids) {
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    if (id->empty()) continue;
    std::erase(seenIds_, *id);
    seenIds_.insert(seenIds_.begin(), *id);
  }
  // The list is ordered latest first, so cutting its end drops the ids seen longest ago.
  if (seenIds_.size() > kMaxSeenIds) seenIds_.resize(kMaxSeenIds);
}

void AppProfileFollow::SettingsChanged() {
  Act(follower_.OnSettingsChanged(ReadAppProfileSettings(), hooks_.blockers(), hooks_.activeProfile()));
}

void AppProfileFollow::Recheck() {
  Act(follower_.OnBlockersChanged(ReadAppProfileSettings(), hooks_.blockers(), hooks_.activeProfile()));
}

void AppProfileFollow::Act(const SwitchDecision& decision) {
  if (decision.action == SwitchAction::kSwitchNow) {
    // The switch is the session's job: the notice waits for its result, and a
    // focus change that came meanwhile is decided again against the profile made.
    const auto asked = follower_.Inputs();
    // The result may arrive after this object is gone, hence the QPointer. `asked` holds the
    // follower's inputs from before the request, so that OnSwitchEnded can compare them with what
    // holds at the end.
    hooks_.select(decision.profile, [self = QPointer<AppProfileFollow>(this), decision, asked](bool switched) {
      if (!self) return;
      if (switched && self->hooks_.switched) self->hooks_.switched(decision);
      self->Act(self->follower_.OnSwitchEnded(asked, ReadAppProfileSettings(), self->hooks_.blockers(),
                                              self->hooks_.activeProfile()));
    });
  }
  const bool waiting = follower_.Waiting();
  if (waiting) {
    if (hooks_.waiting) hooks_.waiting(decision);
    // A running timer is left alone, as starting it again would begin its interval anew.
    if (!recheck_.isActive()) recheck_.start();
  } else {
    recheck_.stop();
    // An empty decision tells the hook that the wait is over. wasWaiting_ limits this to the
    // change from waiting to not waiting.
    if (wasWaiting_ && hooks_.waiting) hooks_.waiting(SwitchDecision{});
  }
  wasWaiting_ = waiting;
}

}  // namespace tarvolin::ui
