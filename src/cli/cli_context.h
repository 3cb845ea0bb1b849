#pragma once
// What every tarvolinctl command shares: the global options and the exit status.
// Each command group lives in its own file and registers itself here, so adding a
// group never touches main.cpp.
#include <CLI/CLI.hpp>

#include <set>
#include <string>

namespace tarvolin::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the operation failed; a message is on stderr
inline constexpr int kExitUsage = 2;   // the command line was wrong

struct CliContext {
  std::string device = "hidraw";  // --device / TARVOLIN_DEVICE
  std::string trace;              // --trace FILE, empty for none
  bool json = false;              // --json
  int exitCode = kExitOk;         // set by the command that ran
  std::set<const CLI::App*> jsonCommands;  // the commands that print JSON
};

// Offers --json after `cmd` (it sets ctx.json, as --json before the command does)
// and marks the command as one that prints JSON; --json given to any other
// command is a usage error.
void AddJsonFlag(CLI::App& cmd, CliContext& ctx);

using CommandInstaller = void (*)(CLI::App& app, CliContext& ctx);

// Called from a static initialiser in each command file; `order` sorts --help.
bool RegisterCommands(int order, CommandInstaller installer);

// Prints "tarvolinctl: <message>" on stderr and sets the exit status; for use in
// command callbacks.
void Fail(CliContext& ctx, const std::string& message, int exitCode = kExitFailed);

}  // namespace tarvolin::cli
