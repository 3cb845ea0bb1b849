/*
 * Runs one tarvolinctl command line and returns its exit code. RegisterCommands fills a list of
 * installers, which main sorts by order number and calls to build the parser; parsing then runs
 * the chosen command's callback. The commands share one CliContext, where the parser stores the
 * options and Fail records the exit code. Fail does not end the command, so its caller has to
 * return by itself.
 */
#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>
#include <utility>
#include <vector>

#include "cli/cli_context.h"
#include "core/common/suggest.h"
#include "core/app/app_settings.h"
#include "core/app/app_state.h"
#include "core/platform/app_paths.h"

namespace tarvolin::cli {

namespace {
// Built on first use, so RegisterCommands also works from static initialisers of other source
// files, in whatever order those run.
std::vector<std::pair<int, CommandInstaller>>& Installers() {
  static std::vector<std::pair<int, CommandInstaller>> installers;
  return installers;
}
}  // namespace

bool RegisterCommands(int order, CommandInstaller installer) {
  Installers().emplace_back(order, installer);
  return true;
}

void AddJsonFlag(CLI::App& cmd, CliContext& ctx) {
  // Bound to the same ctx.json as the flag of the main program, so --json works before or after
  // the command's name.
  cmd.add_flag("--json", ctx.json, "Print JSON");
  ctx.jsonCommands.insert(&cmd);
}

void Fail(CliContext& ctx, const std::string& message, int exitCode) {
  std::cerr << "tarvolinctl: " << message << '\n';
  // With several failures in one run each message is printed, but the last code stays.
  ctx.exitCode = exitCode;
}

namespace {

// The command the parser reached last: tarvolinctl, or a (sub)command under it.
CLI::App* DeepestCommand(CLI::App* app) {
  const auto parsed = app->get_subcommands();
  return parsed.empty() ? app : DeepestCommand(parsed.front());
}

std::string CommandPath(const CLI::App* app) {
  std::string path = app->get_parent() ? CommandPath(app->get_parent()) + " " + app->get_name() : "tarvolinctl";
  return path;
}

std::string DidYouMean(const std::string& closest) {
  return closest.empty() ? std::string() : "; did you mean '" + closest + "'?";
}

}  // namespace

// True means that an explanation was printed; on false main prints the parser's own error. Only
// the first word left over is explained.
bool ExplainUnknownWord(CLI::App& app) {
  CLI::App* command = DeepestCommand(&app);
  const std::vector<std::string> left = command->remaining();
  if (left.empty()) return false;
  const std::string& word = left.front();
  const std::string path = CommandPath(command);
  // A lone "-" is not taken for an option.
  if (word.size() > 1 && word[0] == '-') {
    std::vector<std::string> names;
    for (const CLI::Option* option : command->get_options()) {
      for (const auto& n : option->get_lnames()) names.push_back("--" + n);
      for (const auto& n : option->get_snames()) names.push_back("-" + n);
    }
    std::cerr << "tarvolinctl: unknown option '" << word << "' for '" << path << "'"
              << DidYouMean(ClosestWord(word, names)) << " (see '" << path << " --help')\n";
    return true;
  }
  // The filter that accepts everything yields all defined subcommands; without a filter, as in
  // DeepestCommand, get_subcommands gives only the parsed ones.
  const auto subcommands = command->get_subcommands([](const CLI::App*) { return true; });
  if (subcommands.empty()) return false;
  std::vector<std::string> names;
  for (const CLI::App* sub : subcommands) names.push_back(sub->get_name());
  std::cerr << "tarvolinctl: unknown command '" << word << "' for '" << path << "'"
            << DidYouMean(ClosestWord(word, names)) << " (see '" << path << " --help')\n";
  return true;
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

  // A copy is sorted, and stably, so installers with the same order number keep the order of their
  // registration.
  auto installers = Installers();
  std::stable_sort(installers.begin(), installers.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [order, install] : installers) install(app, ctx);
  // Runs before the command's own callback.
  app.parse_complete_callback([&app, &ctx] {
    const CLI::App* command = DeepestCommand(&app);
    if (ctx.json && ctx.jsonCommands.count(command) == 0) {
      // Thrown while app.parse runs, so it ends in the ParseError handler below and the run
      // returns kExitUsage.
      throw CLI::ValidationError("--json", "'" + CommandPath(command) + "' has no JSON output");
    }
  });

  // Both help exceptions derive from CLI::ParseError, so their handlers must stand before that
  // one; otherwise a request for help would return kExitUsage.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    if (!ExplainUnknownWord(app)) app.exit(e);
    return kExitUsage;
  }
  return ctx.exitCode;
}
