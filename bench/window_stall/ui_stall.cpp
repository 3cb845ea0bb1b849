// The longest time the main window's thread does not answer, with the keyboard
// at 1 kHz polling, during: an Apply of the largest macro area, an import, a
// lighting edit (a report-rate click, the lighting panel's request), a reconnect
// and its read, and an Apply while another program holds the keyboard for 10 s.
// A QTimer ticks every 5 ms on that thread; the figure is its largest gap.
// Goal: 50 ms or less in every case. Run on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "../full_macro.h"
#include "core/app/keyboard_session.h"
#include "core/device/device_link.h"
#include "core/platform/app_paths.h"
#include "core/platform/file_lock.h"
#include "ui/common/control_ids.h"
#include "ui/dialogs/prompts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/main_window.h"
#include "ui/shell/core_events_bridge.h"
#include "ui/shell/ui_thread.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/firmware_memory.h"

extern char** environ;

namespace tarvolin::ui {
namespace {

class QuietPrompts : public Prompts {
 public:
  void Message(QWidget*, std::string_view key, const QString& text) override {
    said = std::string(key) + ": " + text.toStdString();
  }
  bool AskYesNo(QWidget*, std::string_view, const QString&) override { return false; }
  QString ChooseOpenFile(QWidget*) override { return file; }
  QString ChooseSaveFile(QWidget*, FileKind) override { return file; }
  std::string said;
  QString file;
};

// The largest gap between ticks of a 5 ms timer while `start` runs and until `done`.
double LongestGapMs(const std::function<void()>& start, const std::function<bool()>& done) {
  QElapsedTimer clock;
  qint64 last = 0, longest = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - last);
    last = now;
  });
  clock.start();
  ticker.start(5);
  start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done() && std::chrono::steady_clock::now() < deadline) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const qint64 now = clock.nsecsElapsed();
  longest = std::max(longest, now - last);
  return static_cast<double>(longest) / 1e6;
}

int Run() {
  char folder[] = "/tmp/tarvolin-stall-XXXXXX";
  if (!::mkdtemp(folder)) return 1;
  AppPaths paths = BuildAppPaths(std::string(TARVOLIN_BIN_DIR) + "/tarvolin");
  paths.dataFolder = std::string(folder) + "/";
  SetAppPaths(paths);
  EnsureDataFolder(paths);
  QuietPrompts prompts;
  InstallPrompts(&prompts);

  vkbd::RegisterEmulateBackend();
  const std::string state = std::string(folder) + "/kbd.state";
  std::string error;
  auto keyboard = vkbd::OpenEmulatedKeyboard(state, &error);
  if (!keyboard) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  keyboard->SetLatency(std::chrono::microseconds(1000));
  vkbd::FactoryOptions options;
  options.macroUnits = 255;  // the largest macro area a keyboard can state
  const auto factory = vkbd::MakeFactoryMemory(options, &error);
  if (!factory || !keyboard->Edit([&](vkbd::FirmwareMemory& m) { m = *factory; })) return 1;

  MainWindow window(MainWindow::Hooks{});
  UiThread thread(&window);
  CoreEventsBridge bridge(window, thread);
  auto session = std::make_unique<KeyboardSession>(MakeHidBackend("emulate:" + state, &error), bridge,
                                                   window.ResultReceiver());
  session->Link().SetStartQuiet(false);
  window.AttachSession(*session);
  window.Initialise();
  session->StartWatching();
  const auto shown = [&] { return window.ViewsShown() > 0 && window.isVisible() && !window.Busy(); };
  LongestGapMs([] {}, shown);
  if (!shown()) return 1;

  // Macros added until the keyboard's macro area takes no more.
  std::vector<MacroRecord> macros;
  for (std::uint16_t id = 1; id <= 255; ++id) {
    macros.push_back(FullMacro(id, 60));
    if (session->SetMacros(macros) < 0) {
      macros.pop_back();
      break;
    }
  }
  const bool taken = !macros.empty() && session->SetMacros(macros) >= 0;
  std::printf("macros\t%zu of 60 actions\n", macros.size());
  const auto idle = [&] { return !window.Busy(); };
  std::printf("case\tlongest_gap_ms\tresult\n");
  const auto report = [&](const char* name, double ms) {
    std::printf("%s\t%.1f\t%s\n", name, ms, prompts.said.empty() ? "ok" : prompts.said.c_str());
    prompts.said.clear();
  };
  report(taken ? "apply_full_macro_area" : "apply_(macros_refused)",
         LongestGapMs([&] { window.Command(kIdApply); }, idle));

  prompts.file = QString::fromStdString(std::string(folder) + "/all.tvl");
  LongestGapMs([&] { window.Command(kCmdExport); }, idle);
  report("import", LongestGapMs([&] { window.Command(kCmdImport); }, idle));

  report("lighting_edit_report_rate",
         LongestGapMs([&] { window.Command(kIdReport3); }, [&] { return !window.Lighting().Waiting(); }));

  const int views = window.ViewsShown();
  keyboard->Unplug();
  LongestGapMs([] {}, [&] { return !window.isVisible(); });
  report("reconnect_read", LongestGapMs([&] { keyboard->Plug(); },
                                        [&] { return window.ViewsShown() > views && !window.Busy(); }));

  // Another program holds the keyboard for the session's whole wait (10 s).
  const std::string lock = vkbd::EmulatedKeyboardLockPath(state);
  const char* argv[] = {"/usr/bin/flock", "-o", lock.c_str(), "/bin/sleep", "15", nullptr};
  pid_t holder = 0;
  if (posix_spawn(&holder, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 1;
  while (FileLock::Take(lock, false, 0).Held()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  session->SetMacros({FullMacro(1, 10)});
  report("apply_while_held_10s", LongestGapMs([&] { window.Command(kIdApply); }, idle));
  ::kill(holder, SIGTERM);
  ::waitpid(holder, nullptr, 0);

  thread.Close();
  session.reset();
  InstallPrompts(nullptr);
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace
}  // namespace tarvolin::ui

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return tarvolin::ui::Run();
}
