// tarvolin: the desktop application. It runs the start sequence (single
// instance, "/Kill", "/Start", companion), then the main window on the keyboard
// named by --device; without any window system it serves later starts headless.
#include <iostream>
#include <string>
#include <vector>

#include "core/platform/app_paths.h"
#include "core/app/app_session.h"
#include "ui/shell/desktop_run.h"
#include "ui/shell/headless_run.h"
#include "ui/shell/stop_signals.h"
#include "ui/shell/ui_options.h"

int main(int argc, char** argv) {
  const sigset_t stop = tarvolin::ui::BlockStopSignals();
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  tarvolin::ui::UiOptions options;
  std::string error;
  if (!tarvolin::ui::ParseUiOptions(args, options, &error)) {
    std::cerr << "tarvolin: " << error << '\n';
    return 2;
  }
  if (options.help || options.version) {
    std::cout << (options.help ? tarvolin::ui::kUsageText : "tarvolin " TARVOLIN_VERSION "\n");
    return 0;
  }
  tarvolin::AppSession session;
  if (session.Start(options.rest, tarvolin::CurrentModulePath()) == tarvolin::AppSession::Outcome::kEnd) return 0;
  if (!tarvolin::ui::DisplayAvailable()) return tarvolin::ui::RunHeadless(session, stop);
  return tarvolin::ui::RunDesktop(argc, argv, session, options, stop);
}
