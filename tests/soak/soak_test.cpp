// The soak: the real tarvolin started hidden in the tray (/Start) on a served
// virtual keyboard, then the keyboard unplugged and plugged again many times with
// `tarvolin-vkbd ctl`, consumer usages that change the tray icon sent between
// the cycles. Each step waits for the program to have seen it: an unplug closes
// its connections to the keyboard's two collections, a plug is followed by the
// connection pass's information-block read in its trace. Afterwards the process
// runs, its memory has not grown with the cycles, its profile file follows a
// change made on the keyboard before the last cycle, a second start still hands
// over and shows the window, and /Kill ends it.
#include <gtest/gtest.h>
#include <semaphore.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "core/device/protocol.h"
#include "core/platform/named_events.h"
#include "gui/desktop_session.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;
constexpr int kWaitMs = 20000;
constexpr int kWarmUpCycles = 10;
// What the cycles may add to the resident set after the warm-up: heaps and
// caches settle during the first cycles; a leak of 20 KiB per cycle over 190
// cycles passes this bound.
constexpr long kRssGrowthBoundKiB = 4096;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TARVOLIN_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TARVOLIN_SANITIZED 1
#endif
#endif
#ifdef TARVOLIN_SANITIZED
// Shadow memory and the freed-memory quarantine grow with every allocation;
// LeakSanitizer checks the program at its exit instead.
constexpr bool kRssMeaningful = false;
#else
constexpr bool kRssMeaningful = true;
#endif

int Cycles() {
  if (const char* text = std::getenv("TARVOLIN_SOAK_CYCLES")) {
    const int n = std::atoi(text);
    if (n > kWarmUpCycles) return n;
  }
  return TARVOLIN_SOAK_CYCLES_DEFAULT;
}

fs::path ProfileFile() { return fs::path(std::getenv("XDG_DATA_HOME")) / "NB6402" / "$Profile0"; }

// A "Name:   value kB" line of /proc/PID/status; -1 when the process is gone.
long StatusKiB(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

long Threads(int pid) { return StatusKiB(pid, "Threads"); }

// Open sockets of a process: the X connection, the start hand-over server, the
// Watch connections of the presence watch and the consumer listener, and one per
// open collection of the virtual keyboard.
int Sockets(int pid) {
  int n = 0;
  std::error_code ec;
  for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
    const auto target = fs::read_symlink(fd.path(), ec);
    n += !ec && target.string().rfind("socket:", 0) == 0 ? 1 : 0;
  }
  return n;
}

// Frames of command `command` in a trace file: "OUT " and the frame in hex, its
// byte 3 the command.
int TracedFrames(const fs::path& trace, std::uint8_t command) {
  std::ifstream in(trace);
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("OUT ", 0) == 0 && line.size() >= 12 && std::stoi(line.substr(10, 2), nullptr, 16) == command) ++n;
  }
  return n;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= NamedEvents::kCount; ++n) ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    fs::remove(ProfileFile());
    ASSERT_TRUE(desktop.Ready()) << "Xvfb or the virtual keyboard did not start";
  }

  bool Ctl(const std::string& verb) {
    const auto r = desktop.Vkbd({"ctl", "--socket", desktop.Socket().string(), verb});
    EXPECT_EQ(r.exit, 0) << verb << ": " << r.err;
    return r.exit == 0;
  }
  bool Consumer(int usage) {
    const auto r = desktop.Vkbd({"ctl", "--socket", desktop.Socket().string(), "consumer", std::to_string(usage)});
    EXPECT_EQ(r.exit, 0) << r.err;
    return r.exit == 0;
  }
  // tarvolinctl with a data folder of its own, so that only tarvolin writes the
  // profile file the test watches.
  ChildResult Tarvolinctl(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string()};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildOptions options = desktop.Environment();
    options.set.emplace_back("XDG_DATA_HOME", ctlData.path().string());
    return RunProgram(argv, options);
  }
  std::string KeyboardReadBack() {
    const fs::path file = ctlData / "back.tvl";
    const auto r = Tarvolinctl({"read-back", "--force", file.string()});
    EXPECT_EQ(r.exit, 0) << r.err;
    return ReadFile(file);
  }

  DesktopSession desktop;
  TempDir ctlData;
};

TEST_F(Soak, UnplugAndPlugCyclesWithTheWindowInTheTray) {
  ASSERT_EQ(Tarvolinctl({"macro", "add", "Soak", "--actions", "S:down:0,S:up:20"}).exit, 0);
  ASSERT_EQ(Tarvolinctl({"key", "set", "A", "macro:1"}).exit, 0);

  const fs::path trace = ctlData / "tarvolin.trace";
  auto copy = desktop.StartTarvolin({"--trace", trace.string(), "/Start"});
  const int pid = copy->Pid();
  // The profile file is written when the first connection has been handled.
  ASSERT_TRUE(DesktopSession::WaitFor([] { return fs::exists(ProfileFile()); }, kWaitMs));
  ASSERT_TRUE(desktop.VisibleWindows(pid).empty()) << "/Start showed the window";
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return Sockets(pid) >= 6; }, kWaitMs)) << Sockets(pid);
  const int connectedSockets = Sockets(pid);

  const int cycles = Cycles();
  long rssWarm = 0, threadsWarm = 0;
  for (int i = 1; i <= cycles; ++i) {
    SCOPED_TRACE("cycle " + std::to_string(i));
    if (i == cycles) {
      // Changed behind tarvolin's back: it learns of it only by reading the
      // keyboard again after the last plug.
      ASSERT_EQ(Tarvolinctl({"key", "set", "--profile", "0", "B", "key:N"}).exit, 0);
    }
    const int infoReads = TracedFrames(trace, kCmdReadInfo);
    ASSERT_TRUE(Ctl("unplug"));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return Sockets(pid) < connectedSockets; }, kWaitMs))
        << "the unplug was not seen";
    ASSERT_TRUE(Ctl("plug"));
    ASSERT_TRUE(DesktopSession::WaitFor(
        [&] { return Sockets(pid) == connectedSockets && TracedFrames(trace, kCmdReadInfo) > infoReads; }, kWaitMs))
        << "the plug was not seen: " << Sockets(pid) << " sockets (" << connectedSockets << " when connected), "
        << TracedFrames(trace, kCmdReadInfo) << " information reads (" << infoReads << " before the unplug)";
    // Game mode on and off: the listener's icon changes.
    ASSERT_TRUE(Consumer(i % 2 != 0 ? 0x1811 : 0x1810));
    ASSERT_EQ(copy->Wait(0), std::nullopt) << "tarvolin ended";
    if (i == kWarmUpCycles) {
      rssWarm = StatusKiB(pid, "VmRSS");
      threadsWarm = Threads(pid);
    }
  }

  // After the last plug the program reads the keyboard again, into its profile file.
  const std::string keyboard = KeyboardReadBack();
  ASSERT_FALSE(keyboard.empty());
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return ReadFile(ProfileFile()) == keyboard; }, kWaitMs))
      << "the profile file does not follow the keyboard after the last plug";

  const long rssAfter = StatusKiB(pid, "VmRSS");
  // A worker of the last plug's reads may still be ending; a thread each cycle
  // left behind would stay.
  DesktopSession::WaitFor([&] { return Threads(pid) <= threadsWarm; }, kWaitMs);
  const long threadsAfter = Threads(pid);
  std::cout << "soak: " << cycles << " unplug/plug cycles; VmRSS after " << kWarmUpCycles << " cycles " << rssWarm
            << " kB, after all " << rssAfter << " kB (" << (rssAfter - rssWarm) << " kB); threads " << threadsWarm
            << " then " << threadsAfter << "\n";
  EXPECT_LE(threadsAfter, threadsWarm) << "threads left behind by the cycles";
  if (kRssMeaningful) {
    EXPECT_LE(rssAfter - rssWarm, kRssGrowthBoundKiB) << "the resident set grew with the cycles";
  }

  // Its threads still answer: a second start hands over and the window shows.
  EXPECT_EQ(desktop.RunTarvolin({}).exit, 0);
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(pid).empty(); }, kWaitMs));
  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

}  // namespace
}  // namespace tarvolin::test
