// The pieces around the main window: tray icon rules, the session's away flag,
// the command line, the help address and the core-to-window call bridge.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <signal.h>
#include <sys/resource.h>
#include <sys/signalfd.h>

#include <atomic>
#include <thread>

#include "core/platform/app_paths.h"
#include "support/patience.h"
#include "support/qt_wait.h"
#include "ui/shell/core_events_bridge.h"
#include "ui/common/control_ids.h"
#include "ui/common/help.h"
#include "ui/shell/session_away.h"
#include "ui/shell/stop_signals.h"
#include "ui/main_window/tray_icon.h"
#include "ui/main_window/tray_state.h"
#include "ui/shell/ui_options.h"
#include "ui/shell/ui_thread.h"

namespace tarvolin::ui {
namespace {

TEST(TrayState, IconsFollowTheKeyboardAndTheAlertUsages) {
  struct Step {
    int mode, icon, shows;  // shows: 0 = the platform is not asked
  };
  const Step steps[] = {
      {0, 128, 128},  // no keyboard
      {0, 141, 141},  // connected
      {1, 0, 142},    // usage 0x1811
      {1, 0, 0},      // the same icon again: no platform call
      {0, 0, 141},    // usage 0x1810: back to the remembered normal icon
      {0, 0, 0},
      {1, 0, 142},
      {0, 128, 128},  // unplugged while the alert showed
      {0, 0, 0},      // 0x1810 now: the normal icon is 128 already
  };
  TrayState state;
  int n = 0;
  for (const Step& s : steps) {
    EXPECT_EQ(state.Apply(s.mode, s.icon), s.shows) << "step " << n;
    ++n;
  }
  EXPECT_EQ(state.Shown(), 128);
}

TEST(TrayTooltip, CutAt127CharactersNeverInsideACharacter) {
  EXPECT_EQ(TrayTooltip(QString(200, QChar('a'))).size(), 127);
  EXPECT_EQ(TrayTooltip(QStringLiteral("short")), QStringLiteral("short"));
  // A character outside the basic plane straddling the cut is left out whole.
  QString text = QString(126, QChar('a')) + QString::fromUcs4(U"\U0001F600") + QStringLiteral("tail");
  EXPECT_EQ(TrayTooltip(text), QString(126, QChar('a')));
}

TEST(TrayIcon, TooltipIsSetOnlyWhenItChanges) {
  CommandActions actions([](int) {});
  TrayIcon tray(QStringLiteral("/nonexistent/"), actions, [] { return MenuChoices{}; });
  tray.Create(QString(200, QChar('x')));
  EXPECT_EQ(tray.Tooltip().size(), 127);
  tray.SetState(0, 141);
  EXPECT_EQ(tray.ShownIcon(), 141);
  tray.Remove();
  EXPECT_FALSE(tray.Created());
  EXPECT_EQ(tray.ShownIcon(), 0);
}

TEST(TrayIcon, MenuCarriesItsCommandsInOrderWithOpenInBold) {
  std::vector<int> commands;
  MenuChoices choices;
  CommandActions actions([&](int c) { commands.push_back(c); });
  TrayIcon tray(QStringLiteral("/nonexistent/"), actions, [&] { return choices; });
  // Every entry that sends a command, the language submenu's included, in menu order.
  std::vector<QAction*> entries;
  for (QAction* action : tray.Menu()->actions()) {
    if (action->menu()) {
      for (QAction* inner : action->menu()->actions()) entries.push_back(inner);
    } else if (!action->isSeparator()) {
      entries.push_back(action);
    }
  }
  ASSERT_EQ(entries.size(), 9u);
  EXPECT_TRUE(entries[0]->font().bold());
  EXPECT_FALSE(entries[1]->font().bold());
  EXPECT_EQ(tray.Menu()->defaultAction(), entries[0]);
  // The keyboard's profile is ticked. The entries are the window's actions: a
  // profile entry is its button's.
  choices.activeProfile = 2;
  choices.autostart = true;
  choices.language = 1;
  emit tray.Menu()->aboutToShow();
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(entries[static_cast<std::size_t>(1 + p)]->isChecked(), p == 2);
    EXPECT_EQ(entries[static_cast<std::size_t>(1 + p)], actions.Action(kIdProfile1 + p));
  }
  EXPECT_TRUE(entries[4]->isChecked());
  EXPECT_FALSE(entries[5]->isChecked());
  EXPECT_TRUE(entries[6]->isChecked());
  for (auto* action : entries) action->trigger();
  EXPECT_EQ(commands, (std::vector<int>{kTrayCommandOpen, kIdProfile1, kIdProfile2, kIdProfile3, kCmdAutostart,
                                        kCmdLanguageFirst, kCmdLanguageFirst + 1, kTrayCommandAbout,
                                        kTrayCommandExit}));
}

TEST(SessionAway, LockAndConsoleReasonsAreKeptApart) {
  using E = SessionEvent;
  struct Case {
    std::vector<E> events;
    bool away;
    int hooks;
  };
  const Case cases[] = {
      {{E::kLock}, true, 1},
      {{E::kLock, E::kUnlock}, false, 1},
      {{E::kLock, E::kConsoleConnect}, true, 1},  // reasons differ
      {{E::kLock, E::kConsoleConnect, E::kUnlock}, false, 1},
      {{E::kConsoleDisconnect, E::kUnlock}, true, 1},
      {{E::kConsoleDisconnect, E::kConsoleConnect}, false, 1},
      {{E::kLock, E::kLock}, true, 1},  // the hook once per time away
      {{E::kLock, E::kUnlock, E::kLock}, true, 2},
      {{E::kUnlock, E::kConsoleConnect}, false, 0},
  };
  for (const Case& c : cases) {
    int hooks = 0;
    SessionAway away([&] { ++hooks; });
    for (E e : c.events) away.Handle(e);
    EXPECT_EQ(away.Away(), c.away) << c.events.size();
    EXPECT_EQ(hooks, c.hooks) << c.events.size();
  }
}

// With no descriptor left for a signalfd the stop signals must not stay blocked,
// or nothing could end the program.
TEST(StopSignals, WithoutASignalfdTheStopSignalsAreUnblocked) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGUSR2);
  sigset_t old;
  ASSERT_EQ(sigprocmask(SIG_BLOCK, &set, &old), 0);
  auto blocked = [] {
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, SIGUSR2) == 1;
  };

  EXPECT_TRUE(StopSignalFd(set, SFD_CLOEXEC).Valid());
  EXPECT_TRUE(blocked()) << "a working signalfd keeps the signals for the event loop";

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit none = saved;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const bool valid = StopSignalFd(set, SFD_CLOEXEC).Valid();
  setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(valid);
  EXPECT_FALSE(blocked());
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

TEST(UiOptions, DeviceAndTraceAreTakenOutTheRestStaysInOrder) {
  ::unsetenv(kDeviceEnvironment);
  UiOptions o;
  std::string error;
  ASSERT_TRUE(ParseUiOptions({"/Start", "--device", "emulate:/tmp/k", "--trace=/tmp/t", "/kill"}, o, &error));
  EXPECT_EQ(o.device, "emulate:/tmp/k");
  EXPECT_EQ(o.trace, "/tmp/t");
  EXPECT_EQ(o.rest, (std::vector<std::string>{"/Start", "/kill"}));

  ASSERT_TRUE(ParseUiOptions({}, o, &error));
  EXPECT_EQ(o.device, "hidraw");
  ::setenv(kDeviceEnvironment, "vkbd:/tmp/s", 1);
  ASSERT_TRUE(ParseUiOptions({}, o, &error));
  EXPECT_EQ(o.device, "vkbd:/tmp/s");
  ASSERT_TRUE(ParseUiOptions({"--device=hidraw"}, o, &error));
  EXPECT_EQ(o.device, "hidraw");
  ::unsetenv(kDeviceEnvironment);

  ASSERT_TRUE(ParseUiOptions({"--help", "/Start", "--version"}, o, &error));
  EXPECT_TRUE(o.help);
  EXPECT_TRUE(o.version);
  EXPECT_EQ(o.rest, std::vector<std::string>{"/Start"});

  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--device"}, {"--trace"}, {"--device="}, {"/Start", "--device"}}) {
    EXPECT_FALSE(ParseUiOptions(bad, o, &error)) << bad.back();
    EXPECT_NE(error.find("needs a value"), std::string::npos);
  }
}

TEST(Help, PageLiesInTheHelpFolderAndChineseOpensItsOwnPart) {
  AppPaths paths = GetAppPaths();
  paths.helpFolder = "/opt/t/Help/";
  SetAppPaths(paths);
  EXPECT_EQ(HelpPageUrl(0), QUrl::fromLocalFile(QStringLiteral("/opt/t/Help/index.html")));
  EXPECT_EQ(HelpPageUrl(1).fragment(), QStringLiteral("zh"));
  EXPECT_EQ(HelpPageUrl(1).path(), QStringLiteral("/opt/t/Help/index.html"));
}

// Records which thread each call arrived on.
class ThreadRecorder : public CoreEvents {
 public:
  void DeviceGone() override { Note(); }
  void ShowMain() override { Note(); }
  bool AskYesNo(std::string_view, const std::string&) override {
    Note();
    return true;
  }
  void Note() {
    threads.push_back(QThread::currentThread());
    ++calls;
  }
  std::vector<QThread*> threads;
  std::atomic<int> calls{0};
};

TEST(CoreEventsBridge, CoreThreadCallsRunOnTheUiThreadSentOnesWait) {
  QObject context;
  UiThread ui(&context);
  ThreadRecorder target;
  CoreEventsBridge bridge(target, ui);
  std::atomic<bool> sentReturned{false};
  bool answer = false;
  std::thread core([&] {
    bridge.DeviceGone();  // waits for the UI thread
    sentReturned = true;
    answer = bridge.AskYesNo("KEY", "text");
    bridge.ShowMain();    // posted
  });
  // Nothing runs until this thread turns its event loop.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(sentReturned);
  EXPECT_EQ(target.calls, 0);
  ASSERT_EVENTUALLY_EQ(target.calls.load(), 3, 10000);
  core.join();
  EXPECT_TRUE(answer);
  for (QThread* t : target.threads) EXPECT_EQ(t, QThread::currentThread());
}

// A box stays until the user closes it; the core thread that asked for it goes on
// meanwhile (the presence watch must go on reading a keyboard that came back).
class BoxRecorder : public CoreEvents {
 public:
  void MessageBox(std::string_view key, const std::string& text) override { shown = std::string(key) + ": " + text; }
  std::string shown;
};

TEST(CoreEventsBridge, AMessageBoxDoesNotHoldTheCoreThreadThatTellsIt) {
  QObject context;
  UiThread ui(&context);
  BoxRecorder target;
  CoreEventsBridge bridge(target, ui);
  std::atomic<bool> returned{false};
  std::thread core([&] {
    std::string text = "the default keys could not be read";
    bridge.MessageBox("KEY", text);
    text = "changed after the call";  // the box keeps the words it was given
    returned = true;
  });
  // This thread turns no event loop while it waits, as when a box is open: a
  // core thread that waited for the box would not return.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(tarvolin::test::Patience(10000));
  while (!returned && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(returned) << "the core thread waited for the box";
  // The box opens on the user-interface thread, with the words it was given.
  ASSERT_EVENTUALLY(!target.shown.empty() && returned, tarvolin::test::Patience(10000));
  EXPECT_EQ(target.shown, "KEY: the default keys could not be read");
  core.join();
}

TEST(CoreEventsBridge, CloseLetsAWaitingCoreThreadGoWithoutRunningTheCall) {
  QObject context;
  UiThread ui(&context);
  ThreadRecorder target;
  CoreEventsBridge bridge(target, ui);
  std::atomic<bool> done{false};
  bool answer = true;
  std::thread core([&] {
    answer = bridge.AskYesNo("KEY", "text");
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ui.Close();
  core.join();
  EXPECT_TRUE(done);
  EXPECT_FALSE(answer);  // a question nobody saw is answered no
  QCoreApplication::processEvents();
  EXPECT_EQ(target.calls, 0);
  bridge.ShowMain();
  QCoreApplication::processEvents();
  EXPECT_EQ(target.calls, 0);
}

}  // namespace
}  // namespace tarvolin::ui
