#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "cli/cli_context.h"
#include "core/app/app_settings.h"
#include "core/app/app_state.h"
#include "core/platform/app_paths.h"

namespace tarvolin::cli {

namespace {
std::vector<std::pair<int, CommandInstaller>>& Installers() {
  static std::vector<std::pair<int, CommandInstaller>> installers;
  return installers;
}
}  // namespace

bool RegisterCommands(int order, CommandInstaller installer) {
  Installers().emplace_back(order, installer);
  return true;
}

void Fail(CliContext& ctx, const std::string& message, int exitCode) {
  std::cerr << "tarvolinctl: " << message << '\n';
  ctx.exitCode = exitCode;
}

}  // namespace tarvolin::cli

int main(int argc, char** argv) {
  using namespace tarvolin::cli;
  // The language choice lives in the settings key, opened (or created) once per
  // run as the desktop program does at start; without it every lookup would
  // decide the language afresh from the locale.
  tarvolin::GetAppState().settingsKey = tarvolin::OpenSettingsKey(tarvolin::GetAppPaths());

  CliContext ctx;
  CLI::App app{"tarvolinctl - configure the Tarvolin keyboard (1d45:5ad7) from the command line"};
  app.set_help_all_flag("--help-all", "Show help for every command");
  app.require_subcommand(1);
  app.add_option("--device", ctx.device,
                 "Keyboard to use: hidraw, hidraw:/dev/hidrawN, vkbd:SOCKET or emulate:STATEFILE")
      ->envname("TARVOLIN_DEVICE");
  app.add_option("--trace", ctx.trace, "Append every command report to FILE as OUT/IN hex lines");
  app.add_flag("--json", ctx.json, "Print machine-readable JSON where a command supports it");

  app.add_subcommand("version", "Print the program version")->callback([] {
    std::cout << "tarvolinctl " << TARVOLIN_VERSION << '\n';
  });

  auto installers = Installers();
  std::stable_sort(installers.begin(), installers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, install] : installers) install(app, ctx);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return kExitUsage;
  }
  return ctx.exitCode;
}
