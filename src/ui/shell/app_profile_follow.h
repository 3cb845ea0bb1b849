#pragma once
// Makes the keyboard's hardware profile follow the focused application while
// tarvolin runs (in the tray or with its window open). The focus watcher's
// descriptor sits in the event loop, so nothing is polled while nothing happens;
// the rules are read from the settings store at each change, and the store's
// file is watched, so a change made with tarvolinctl takes effect at once. Only
// while a switch waits (an editor or the profile manager is open, the window
// holds unapplied edits, the keyboard is away) is the state looked at again, a
// few times a second, until the switch is made or dropped. Apply runs on this
// thread, so a focus change is taken in after it ends.
#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

#include "core/app/profile_follow.h"
#include "focus/focus_backend.h"

namespace tarvolin::ui {

class AppProfileFollow : public QObject {
 public:
  struct Hooks {
    std::function<SwitchBlockers()> blockers;
    std::function<int()> activeProfile;  // -1: unknown or no keyboard
    // As the main window's profile buttons do; the second hears whether the keyboard switched.
    std::function<void(int, std::function<void(bool)>)> select;
    std::function<void(const SwitchDecision&)> switched;  // after the keyboard switched: the tray notice
    std::function<void(const SwitchDecision&)> waiting;   // a switch waits, or (kNothing) no longer
  };

  explicit AppProfileFollow(Hooks hooks, QObject* parent = nullptr);
  ~AppProfileFollow() override;

  // Why no watcher works, or nothing while one works.
  const focus::FocusWords& Problem() const { return problem_; }
  const char* Backend() const { return watcher_ ? watcher_->Backend() : ""; }
  // A desktop's script tells the focus: what turns it on (nothing for the others).
  const focus::FocusWords& Hint() const { return hint_; }
  // The focused application's ids as the watcher last told them.
  std::vector<std::string> FocusedIds() const;
  // The ids of the applications focused since the start, the latest first, each once.
  const std::vector<std::string>& SeenIds() const { return seenIds_; }
  // The rules changed (tray menu, the settings file): decided again now.
  void SettingsChanged();

 private:
  void ReadWatcher();
  void Recheck();
  void Act(const SwitchDecision& decision);
  bool Ours(const focus::FocusedWindow& window) const;
  void Remember(const std::vector<std::string>& ids);

  Hooks hooks_;
  std::unique_ptr<focus::FocusWatcher> watcher_;
  std::unique_ptr<QSocketNotifier> notifier_;
  focus::FocusWords problem_;
  focus::FocusWords hint_;
  std::vector<std::string> seenIds_;
  ProfileFollower follower_;
  std::uint64_t seen_ = 0;
  QTimer recheck_;
  QFileSystemWatcher settingsFile_;
  bool wasWaiting_ = false;
};

}  // namespace tarvolin::ui
