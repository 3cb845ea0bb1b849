// tarvolin-vkbd: the virtual keyboard. Makes factory-fresh state files, prints
// areas of one, serves it on a Unix socket, and controls a serving keyboard.
#include <CLI/CLI.hpp>

#include <pthread.h>
#include <signal.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "core/common/hex.h"
#include "core/platform/file_lock.h"
#include "vkbd/ctl_client.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/light_keys.h"
#include "vkbd/number_text.h"
#include "vkbd/state_file.h"
#include "vkbd/uhid_frontend.h"
#include "vkbd/vkbd_server.h"

namespace {

using namespace tarvolin;
using namespace tarvolin::vkbd;

// Command-line parse errors and refused init or dump values exit with 2. Fail uses 1 unless told
// otherwise.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr unsigned kMaxLatencyUs = 1000000;

int Fail(const std::string& message, int code = kExitFailed) {
  std::cerr << "tarvolin-vkbd: " << message << '\n';
  return code;
}

// "1,2,5,254": effect numbers 1..255.
std::optional<std::vector<std::uint8_t>> ParseEffects(const std::string& text) {
  // The limit of 32 effects is left to MakeFactoryMemory. Empty text gives no items and is
  // refused; a trailing comma adds no item, so "1,2," reads like "1,2".
  std::vector<std::uint8_t> effects;
  std::stringstream in(text);
  for (std::string item; std::getline(in, item, ',');) {
    const auto value = ParseUnsigned(item, 255);
    if (!value || *value == 0) return std::nullopt;
    effects.push_back(static_cast<std::uint8_t>(*value));
  }
  if (effects.empty()) return std::nullopt;
  return effects;
}

struct InitOptions {
  std::string state;
  unsigned macroUnits = kDefaultMacroUnits;
  std::string effects;
  int active = 0;
  bool force = false;
};

// The options are validated before the file is looked at, so a bad one leaves an existing state
// file alone even with --force.
int RunInit(const InitOptions& o) {
  FactoryOptions factory;
  factory.macroUnits = static_cast<int>(o.macroUnits);
  factory.activeProfile = o.active;
  // An empty string leaves factory.effects empty, which MakeFactoryMemory takes as the default
  // list.
  if (!o.effects.empty()) {
    const auto effects = ParseEffects(o.effects);
    if (!effects) return Fail("bad --effects \"" + o.effects + "\" (numbers 1..255, comma-separated)", kExitUsage);
    factory.effects = *effects;
  }
  std::string error;
  const auto memory = MakeFactoryMemory(factory, &error);
  if (!memory) return Fail(error, kExitUsage);
  std::error_code ec;
  // The error_code overload does not throw. It returns false on an error, and the run then goes on
  // to SaveStateFile.
  if (!o.force && std::filesystem::exists(o.state, ec)) {
    return Fail(o.state + " exists; pass --force to replace it with a factory-fresh keyboard");
  }
  if (!SaveStateFile(o.state, *memory, &error)) return Fail(error);
  std::cout << "wrote a factory-fresh keyboard to " << o.state << '\n';
  return kExitOk;
}

struct DumpOptions {
  std::string state;
  std::string area;
  int index = -1;
};

int RunDump(const DumpOptions& o) {
  const bool indexed = o.area == "bank" || o.area == "page";
  // index stays -1 when no number was given, so this one comparison catches both "bank" without a
  // number and "info 1" with one.
  if (indexed != (o.index >= 0)) {
    return Fail(indexed ? o.area + " needs a number 0..2" : o.area + " takes no number", kExitUsage);
  }
  if (indexed && o.index >= kHardwareProfiles) return Fail("number must be 0, 1 or 2", kExitUsage);
  std::string error;
  const auto memory = LoadStateFile(o.state, &error);
  if (!memory) return Fail(error);
  // For areas without a number this casts -1 to a huge value. The bank and page branches alone use
  // it, and for them the index is known to be 0..2.
  const auto i = static_cast<std::size_t>(o.index);
  // A view into *memory, not a copy, so memory has to live until the hex is printed.
  Bytes area;
  if (o.area == "info") {
    area = memory->info;
  } else if (o.area == "params") {
    area = memory->params;
  } else if (o.area == "bank") {
    area = memory->banks[i];
  } else if (o.area == "page") {
    area = memory->pages[i];
  } else if (o.area == "default-page") {
    area = memory->defaultPage;
  } else if (o.area == "macro-area") {
    area = memory->macroArea;
  } else {
    // Names are matched after loading, so a state file that fails to load is reported before an
    // unknown area.
    return Fail("unknown area \"" + o.area + "\"", kExitUsage);
  }
  std::cout << ToHex(area) << '\n';
  return kExitOk;
}

inline constexpr int kReplugLockWaitMs = 3000;

// The keyboard of a state file taken out and put back in, as a user does to leave
// its boot loader; what emulate: users have instead of a cable.
int RunReplug(const std::string& state) {
  // The keyboard lock keeps a program in the middle of an exchange on this file
  // from writing back its model over the replugged state (or the other way round).
  const std::string lockPath = EmulatedKeyboardLockPath(state);
  if (lockPath.empty()) return Fail("bad state file path \"" + state + "\"");
  // Taken before the state is opened, since a state read earlier could be replaced by the lock's
  // holder before it is saved here. Declared before keyboard, the lock also outlives that handle,
  // as locals are destroyed in reverse order.
  const FileLock lock = FileLock::Take(lockPath, true, kReplugLockWaitMs);
  if (!lock.Held()) return Fail("the keyboard of " + state + " is busy: " + lock.Why());
  std::string error;
  auto keyboard = OpenEmulatedKeyboard(state, &error);
  if (!keyboard) return Fail(error);
  // Has to be read before the re-plugging below, which ends the boot loader.
  const bool wasBootLoader = keyboard->Model().InBootLoader();
  keyboard->Unplug();
  keyboard->Plug();
  // Success is printed after the state is saved, so the message is not shown for a change that was
  // lost.
  if (!keyboard->Flush()) return Fail("cannot save the state to " + state);
  std::cout << (wasBootLoader ? "plugged in again; the keyboard left its boot loader\n" : "plugged in again\n");
  return kExitOk;
}

struct ServeOptions {
  std::string state;
  std::string socket;
  unsigned latencyUs = 0;
};

int RunServe(const ServeOptions& o) {
  // SIGINT and SIGTERM are taken with sigwait; blocked before any thread starts so
  // that every thread inherits the mask.
  sigset_t stopSignals;
  // A blocked signal stays pending, so a Ctrl-C during start-up is not lost: sigwait returns at
  // once when it is reached.
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  std::string error;
  auto keyboard = OpenEmulatedKeyboard(o.state, &error);
  if (!keyboard) return Fail(error);
  // Serving starts as plugging the keyboard in: a boot loader it was left in ends.
  keyboard->Unplug();
  keyboard->Plug();
  // Set before the server starts, so the first client already meets this latency.
  keyboard->SetLatency(std::chrono::microseconds(o.latencyUs));
  VkbdServer server(keyboard);
  if (!server.Start(o.socket, &error)) return Fail(error);
  // std::endl flushes, so a program reading this output through a pipe gets the line while the
  // server runs. It is printed after Start has succeeded.
  std::cout << "tarvolin-vkbd: serving " << o.socket << std::endl;
  int signal = 0;
  sigwait(&stopSignals, &signal);
  // The server is stopped before the final Flush, so the save comes at the end of serving and not
  // in the middle of it.
  server.Stop();
  if (!keyboard->Flush()) return Fail("cannot save the state to " + o.state);
  return kExitOk;
}

struct CtlOptions {
  std::string socket;
  std::vector<std::string> words;
};

int RunCtl(const CtlOptions& o) {
  std::string line;
  // Joins the words with single spaces: "light" and "speed-up" become "light speed-up". A word
  // that itself contains a space cannot be told from two words in that line.
  for (const auto& w : o.words) line += (line.empty() ? "" : " ") + w;
  std::string message;
  // message holds the reason after a failure and the text to print after a success.
  if (!SendCtlCommand(o.socket, line, message)) return Fail(message);
  std::cout << message << '\n';
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tarvolin-vkbd - the virtual Tarvolin keyboard (1d45:5ad7)"};
  // Exactly one subcommand is required; without one, parsing fails and the program exits with
  // kExitUsage.
  app.require_subcommand(1);
  // The subcommand callbacks return nothing, so they leave their result here. CLI11 runs them
  // inside app.parse, which means the work is finished when parse returns. They and the options
  // hold references to locals of main, which therefore have to be declared outside any inner
  // scope.
  int exitCode = kExitOk;
  // The verb acts on a VirtualKeyboard, which the serving process has and the ctl client does not.
  // It therefore has to be registered before parse starts the serving.
  RegisterLightCtlVerb();

  InitOptions init;
  auto* initCmd = app.add_subcommand("init", "Write a factory-fresh keyboard to a state file");
  initCmd->add_option("--state", init.state, "State file to create")->required();
  // The range is the one MakeFactoryMemory accepts, and it makes the cast to int in RunInit
  // lossless.
  initCmd->add_option("--macro-units", init.macroUnits, "Macro area capacity in 128-byte units (info byte 11)")
      ->check(CLI::Range(0u, 255u));
  initCmd->add_option("--effects", init.effects, "Offered lighting effects, e.g. 1,2,5,254 (at most 32)");
  initCmd->add_option("--active", init.active, "Active hardware profile")->check(CLI::Range(0, 2));
  initCmd->add_flag("--force", init.force, "Replace an existing state file");
  initCmd->callback([&] { exitCode = RunInit(init); });

  DumpOptions dump;
  auto* dumpCmd = app.add_subcommand("dump", "Print one memory area of a state file as lowercase hex");
  dumpCmd->add_option("--state", dump.state, "State file to read")->required();
  // The name is not checked here; RunDump compares it with the known areas.
  dumpCmd->add_option("area", dump.area, "info, params, bank N, page N, default-page or macro-area")
      ->required();
  dumpCmd->add_option("number", dump.index, "Bank or page number 0..2");
  dumpCmd->callback([&] { exitCode = RunDump(dump); });

  std::string replugState;
  auto* replugCmd = app.add_subcommand(
      "replug", "Unplug the keyboard of a state file and plug it in again (it leaves its boot loader)");
  replugCmd->add_option("--state", replugState, "State file")->required();
  replugCmd->callback([&] { exitCode = RunReplug(replugState); });

  ServeOptions serve;
  auto* serveCmd = app.add_subcommand("serve", "Serve the keyboard on a Unix socket until SIGINT/SIGTERM");
  serveCmd->add_option("--state", serve.state, "State file (created factory-fresh when missing)")
      ->required();
  serveCmd->add_option("--socket", serve.socket, "Socket path to create (owner-only)")->required();
  // The upper bound, 1000000 microseconds, is one second.
  serveCmd->add_option("--latency-us", serve.latencyUs, "Reply latency in microseconds (1000: 1 kHz USB)")
      ->check(CLI::Range(0u, kMaxLatencyUs));
  serveCmd->callback([&] { exitCode = RunServe(serve); });

  CtlOptions ctl;
  auto* ctlCmd = app.add_subcommand(
      "ctl", "Control a serving keyboard: plug, unplug, consumer USAGE, fault SPEC, fault clear, light KEY");
  ctlCmd->add_option("--socket", ctl.socket, "Socket of the serving keyboard")->required();
  // Being a vector, it collects several words: "light effect-next" arrives as two entries, which
  // RunCtl joins again.
  ctlCmd->add_option("command", ctl.words, "The command and its arguments")->required();
  ctlCmd->callback([&] { exitCode = RunCtl(ctl); });

  UhidOptions uhid;
  auto* uhidCmd = app.add_subcommand(
      "uhid", "Appear as a real HID device through /dev/uhid; control lines on stdin: consumer USAGE, unplug, plug, quit");
  uhidCmd->add_option("--state", uhid.statePath, "State file (created factory-fresh when missing)")->required();
  // capture_default_str makes the help text show the path UhidOptions starts with.
  uhidCmd->add_option("--uhid", uhid.devicePath, "The uhid device file")->capture_default_str();
  uhidCmd->callback([&] { exitCode = RunUhidFrontend(uhid, std::cout, std::cerr); });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // Prints the error. CLI11's own exit code is dropped, so parse errors share kExitUsage with
    // the values refused by init and dump.
    app.exit(e);
    return kExitUsage;
  }
  return exitCode;
}
