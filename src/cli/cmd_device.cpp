// tarvolinctl device commands: info, profile, monitor, boot and raw reads of the
// keyboard's memory areas.
#include <fmt/format.h>
#include <signal.h>

#include <array>
#include <iostream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "cli/device_access.h"
#include "core/common/hex.h"
#include "core/device/consumer_listener.h"
#include "core/device/device_info.h"
#include "core/device/presence_watch.h"

namespace tarvolin::cli {

namespace {

// Works on the keyboard directly, without loading a configuration document. Most commands here
// open a link, ask or set one thing and print the outcome. Monitor instead runs until a signal or
// a time limit, with a presence watch and a consumer listener reporting from their own threads
// through one shared MonitorEvents object. For that, the stop signals must be blocked before the
// threads start, and both must be stopped before the objects they report to go away.
constexpr int kDeviceOrder = 10;

// `what` must be a phrase such as "reading the active profile", because " failed: " and the text
// for the code are put after it. The exit status is the default of Fail, kExitFailed.
void FailDevice(CliContext& ctx, const std::string& what, int code) {
  Fail(ctx, fmt::format("{} failed: {}", what, DeviceResultText(code)));
}

// --- info ----------------------------------------------------------------------

void RunInfo(CliContext& ctx) {
  auto link = OpenKeyboard(ctx);
  if (!link) return;
  DeviceInfo info;
  if (const int rc = DevReadInfo(*link, info.bytes); rc != DEV_OK) {
    return FailDevice(ctx, "reading the information block", rc);
  }
  // The effects are bytes, but both forms of output show them as numbers: the JSON library makes
  // an array of integers, and fmt prints uint8_t as an integer where a stream would print a
  // character.
  const std::vector<std::uint8_t> effects = InfoOfferedEffects(info);
  if (ctx.json) {
    nlohmann::json out = {{"device", link->CommandPath()},
                          {"activeProfile", InfoActiveProfile(info)},
                          {"macroCapacityBytes", InfoMacroCapacityBytes(info)},
                          {"effects", effects}};
    std::cout << out.dump(2) << '\n';
    return;
  }
  std::cout << fmt::format("device: {}\nactive profile: {}\nmacro capacity: {} bytes\neffects: {}\n",
                           link->CommandPath(), InfoActiveProfile(info), InfoMacroCapacityBytes(info),
                           fmt::join(effects, " "));
}

// --- profile -------------------------------------------------------------------

void RunProfile(CliContext& ctx, std::optional<int> profile) {
  auto link = OpenKeyboard(ctx);
  if (!link) return;
  if (!profile) {
    // Asks the keyboard, not the connection's copy.
    DeviceInfo info;
    if (const int rc = DevReadInfo(*link, info.bytes); rc != DEV_OK) {
      return FailDevice(ctx, "reading the active profile", rc);
    }
    std::cout << InfoActiveProfile(info) << '\n';
    return;
  }
  // The number is not checked again here; the parser has limited it to 0..2.
  if (const int rc = SetActiveProfile(*link, *profile); rc != DEV_OK) {
    return FailDevice(ctx, "setting the active profile", rc);
  }
  std::cout << "the active hardware profile is now " << *profile << '\n';
}

// --- boot ----------------------------------------------------------------------

constexpr char kBootWayBack[] = "unplugging the keyboard and plugging it in again returns it to normal use";

void RunBoot(CliContext& ctx, bool yes) {
  // Tested before the link is opened, so without --yes nothing at all is sent to the keyboard.
  if (!yes) {
    return Fail(ctx,
                std::string("boot switches the keyboard into its boot loader for a firmware update; it stops working "
                            "as a keyboard until then: ") +
                    kBootWayBack + ". Add --yes to go ahead",
                kExitUsage);
  }
  auto link = OpenKeyboard(ctx);
  if (!link) return;
  // Success is 1 here and not DEV_OK, so the result is not passed to FailDevice, which expects a
  // device code.
  if (DevEnterBoot(*link) != 1) return Fail(ctx, "the keyboard did not take the boot command");
  std::cout << "the keyboard is now in its boot loader; " << kBootWayBack << '\n';
}

// --- read ----------------------------------------------------------------------

struct ReadOptions {
  std::string area;
  std::optional<int> page;
};

void RunRead(CliContext& ctx, const ReadOptions& opt) {
  // Both sides are truth values, so they differ when exactly one holds. "page" without a number
  // gives true and false, "info 1" gives false and true, and both are refused; "page 1" and "info"
  // pass.
  if ((opt.area == "page") != opt.page.has_value()) {
    return Fail(ctx, "a page number 0..2 goes with \"read page\" and nothing else", kExitUsage);
  }
  auto link = OpenKeyboard(ctx);
  if (!link) return;
  std::vector<std::uint8_t> bytes;
  int rc = DEV_OK;
  if (opt.area == "page" || opt.area == "default-page") {
    std::array<std::uint8_t, kKeyPageSize> page{};
    // After the check at the top, a page number is present exactly when the area is "page", so its
    // presence picks between the numbered page and the default one.
    rc = opt.page ? DevReadKeyPage(*link, page, *opt.page) : DevReadDefaultKeyPage(*link, page);
    bytes.assign(page.begin(), page.end());
  } else if (opt.area == "info") {
    std::array<std::uint8_t, kInfoSize> info{};
    rc = DevReadInfo(*link, info);
    bytes.assign(info.begin(), info.end());
  } else {
    // The size of this area comes from the link and not from a constant. Zero or less is refused
    // before the cast, where a negative number would turn into a huge size and make resize throw.
    const int capacity = link->MacroCapacityBytes();
    if (capacity <= 0) return Fail(ctx, "the keyboard did not say how large its macro area is");
    bytes.resize(static_cast<std::size_t>(capacity));
    rc = DevReadMacroArea(*link, bytes);
  }
  // Tested once for all areas. After a failed read `bytes` may hold zeros or part of the data, and
  // returning here keeps that from being printed.
  if (rc != DEV_OK) return FailDevice(ctx, "reading " + opt.area, rc);
  std::cout << ToHex(bytes) << '\n';
}

// --- monitor -------------------------------------------------------------------

// Prints one line per change, from the watch's and the listener's threads.
class MonitorEvents : public CliEvents {
 public:
  // Keeps a reference, so the link must outlive this object.
  explicit MonitorEvents(DeviceLink& link) : link_(link) {}
  void ProfileChanged() override {
    Line(fmt::format("connected {} profile {} macro-capacity {}", link_.CommandPath(),
                     link_.ActiveProfileCache(), link_.MacroCapacityBytes()));
  }
  void DeviceGone() override { Line("disconnected"); }
  void Usage(std::uint16_t usage) {
    // Usage 0 stands for no key being held, so a press of 0x00e9 prints "consumer 0x00e9" and its
    // release prints nothing.
    if (usage != 0) Line(fmt::format("consumer 0x{:04x}", usage));
  }
  void OpenError(const std::string& reason) {
    // The same mutex as in Line, so that errors on stderr and lines on stdout do not mix on a
    // terminal.
    std::lock_guard lock(mutex_);
    std::cerr << "tarvolinctl: " << reason << std::endl;
  }

 private:
  void Line(const std::string& text) {
    std::lock_guard lock(mutex_);
    // std::endl flushes, so each line reaches a pipe or a log at once instead of waiting for the
    // buffer to fill.
    std::cout << text << std::endl;
  }
  DeviceLink& link_;
  std::mutex mutex_;
};

// Blocks SIGINT and SIGTERM in the calling thread and every thread it starts
// afterwards, so that they arrive at sigwait and nowhere else.
class StopSignals {
 public:
  // Must run before other threads are started, since a thread takes over the mask of the one that
  // creates it. A thread with SIGINT unblocked could receive it, and the default action would end
  // the process before the Stop calls.
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
  }
  // The mask belongs to a thread, so this has to run in the thread that built the object. A stop
  // signal still pending is delivered once the old mask lets it through.
  ~StopSignals() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // Until a signal comes, or `seconds` have passed when positive.
  void Wait(double seconds) const {
    if (seconds <= 0) {
      int sig = 0;
      sigwait(&set_, &sig);
      return;
    }
    timespec limit{};
    limit.tv_sec = static_cast<time_t>(seconds);
    // The fraction goes into nanoseconds: 2.5 seconds gives tv_sec 2 and tv_nsec 500000000.
    // Cutting off the whole seconds first keeps tv_nsec below one billion, as sigtimedwait
    // requires.
    limit.tv_nsec = static_cast<long>((seconds - static_cast<double>(limit.tv_sec)) * 1e9);
    // A stop signal returns its number and a timeout fails with EAGAIN, and both end the loop.
    // EINTR means a handler for some other signal ran, which is no reason to stop.
    while (sigtimedwait(&set_, nullptr, &limit) < 0 && errno == EINTR) {
    }
  }

 private:
  sigset_t set_{};
  sigset_t old_{};
};

void RunMonitor(CliContext& ctx, double seconds) {
  auto link = MakeDeviceLink(ctx);
  if (!link) return;
  link->SetStartQuiet(true);
  // The order of these locals matters. The signals are blocked before anything below can start a
  // thread, and `events` comes before the listener and the watch, whose callbacks refer to it,
  // because locals are destroyed in reverse order.
  StopSignals signals;
  MonitorEvents events(*link);
  ConsumerListener listener(link->Backend(), events,
                            [&events](std::uint16_t usage) { events.Usage(usage); });
  PresenceWatch watch(*link, events, [&events](const std::string& reason) {
    if (!reason.empty()) events.OpenError(reason);
  });
  listener.Start();
  watch.Start();
  signals.Wait(seconds);
  // Stopped in the reverse order of starting, while `events` and the link are still alive for a
  // callback that is under way.
  watch.Stop();
  listener.Stop();
}

void InstallDevice(CLI::App& app, CliContext& ctx) {
  auto* info = app.add_subcommand("info", "Show the active profile, macro capacity and offered effects");
  AddJsonFlag(*info, ctx);
  info->callback([&ctx] { RunInfo(ctx); });

  // Stays empty when N is not given, which RunProfile takes as a request to print the profile
  // instead of setting it.
  auto profile = std::make_shared<std::optional<int>>();
  auto* prof = app.add_subcommand("profile", "Print the active hardware profile, or set it to N (0..2); 'profile copy Q P' copies the keys of one profile onto another");
  prof->add_option("N", *profile, "Profile to make active")->check(CLI::Range(0, 2));
  prof->callback([prof, profile, &ctx] {
    // Without arguments, get_subcommands returns those given on the command line, not those that
    // exist. The parser runs this callback for "profile copy" too, and without the test that
    // command would also print the active profile.
    if (prof->get_subcommands().empty()) RunProfile(ctx, *profile);  // not 'profile copy'
  });

  // Zero means no limit. PositiveNumber refuses an explicit 0, so leaving the option out is the
  // way to run until interrupted.
  auto seconds = std::make_shared<double>(0);
  auto* mon = app.add_subcommand("monitor",
                                 "Print a line per connection change and consumer usage until interrupted");
  mon->add_option("--duration", *seconds, "Stop after this many seconds")->check(CLI::PositiveNumber);
  mon->callback([seconds, &ctx] { RunMonitor(ctx, *seconds); });

  auto yes = std::make_shared<bool>(false);
  auto* boot = app.add_subcommand("boot", "Switch the keyboard into its boot loader for a firmware update");
  boot->add_flag("--yes", *yes, "Confirm: the keyboard stops working until it is unplugged and plugged in again");
  boot->callback([yes, &ctx] { RunBoot(ctx, *yes); });

  auto read = std::make_shared<ReadOptions>();
  auto* rd = app.add_subcommand("read", "Print a memory area of the keyboard as lowercase hex");
  rd->add_option("area", read->area, "page, default-page, macro-area or info")
      ->required()
      ->check(CLI::IsMember({"page", "default-page", "macro-area", "info"}));
  rd->add_option("N", read->page, "Key-map page 0..2 (with page)")->check(CLI::Range(0, 2));
  rd->callback([read, &ctx] { RunRead(ctx, *read); });
}

const bool deviceCommandsRegistered = RegisterCommands(kDeviceOrder, &InstallDevice);

}  // namespace

}  // namespace tarvolin::cli
