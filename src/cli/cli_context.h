#pragma once
// What every tarvolinctl command shares: the global options and the exit status.
// Each command group lives in its own file and registers itself here, so adding a
// group never touches main.cpp.
#include <CLI/CLI.hpp>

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
};

using CommandInstaller = void (*)(CLI::App& app, CliContext& ctx);

// Called from a static initialiser in each command file; `order` sorts --help.
bool RegisterCommands(int order, CommandInstaller installer);

// Prints "tarvolinctl: <message>" on stderr and sets the exit status; for use in
// command callbacks.
void Fail(CliContext& ctx, const std::string& message, int exitCode = kExitFailed);

}  // namespace tarvolin::cli
