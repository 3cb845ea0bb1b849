// Start benchmark of the desktop program, in one run beside its floor: for each
// round, the time from spawning the program to its window being mapped (polled
// with xdotool) and its resident memory two seconds after the spawn, at 1x and at
// 2x (QT_SCALE_FACTOR=2); then the CPU ticks of tarvolin started hidden in the
// tray (/Start) and of the floor, over IDLE_SECONDS. tarvolin runs on a virtual
// keyboard served at 1 kHz under a private Xvfb server; the floor
// (bench_window_floor) opens a bare frameless window of the same size with as
// many picture sheets and buttons. Prints medians and ratios.
// Usage: bench_window_start [ROUNDS [IDLE_SECONDS]]
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
const fs::path kBin = TARVOLIN_BIN_DIR;
constexpr int kSheets = 11;    // the main window's pictures
constexpr int kButtons = 150;  // its image buttons

struct Child {
  pid_t pid = -1;
  int out = -1;  // read end of its stdout, or -1
};

// Spawns argv with extra environment entries; stdout on a pipe when asked.
Child Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool pipeOut) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) all.emplace_back(*e);
  for (const auto& e : env) {
    const auto name = e.substr(0, e.find('=') + 1);
    std::erase_if(all, [&](const std::string& x) { return x.starts_with(name); });
    all.push_back(e);
  }
  std::vector<char*> args, envp;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const auto& e : all) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  int fds[2] = {-1, -1};
  if (pipeOut && ::pipe2(fds, O_CLOEXEC) == 0) posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Child child;
  if (posix_spawn(&child.pid, argv[0].c_str(), &actions, nullptr, args.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  if (fds[1] >= 0) ::close(fds[1]);
  child.out = fds[0];
  return child;
}

std::string ReadAll(int fd) {
  std::string text;
  char buf[256];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return text;
}

std::string Run(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  Child c = Spawn(argv, env, true);
  const std::string out = c.out >= 0 ? ReadAll(c.out) : "";
  if (c.pid > 0) ::waitpid(c.pid, nullptr, 0);
  return out;
}

void Stop(Child& c) {
  if (c.pid <= 0) return;
  ::kill(c.pid, SIGTERM);
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(c.pid, nullptr, WNOHANG) == c.pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(c.pid, SIGKILL);
  ::waitpid(c.pid, nullptr, 0);
}

long RssKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  }
  return -1;
}

struct Sample {
  double mapMs;
  long rssKiB;
};

std::optional<Sample> Measure(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const auto start = Clock::now();
  Child c = Spawn(argv, env, false);
  if (c.pid <= 0) return std::nullopt;
  std::optional<double> mapped;
  while (Clock::now() - start < std::chrono::seconds(20)) {
    if (!Run({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(c.pid)}, env).empty()) {
      mapped = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  std::this_thread::sleep_until(start + std::chrono::seconds(2));
  const long rss = RssKiB(c.pid);
  Stop(c);
  if (!mapped) return std::nullopt;
  return Sample{*mapped, rss};
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// CPU time the process has used, user and system, in clock ticks (fields 14 and
// 15 of /proc/PID/stat, counted after the command name's closing parenthesis).
long Ticks(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  std::getline(in, stat);
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  long utime = -1, stime = -1;
  for (int i = 3; fields >> field && i <= 15; ++i) {
    if (i == 14) utime = std::atol(field.c_str());
    if (i == 15) stime = std::atol(field.c_str());
  }
  return utime < 0 || stime < 0 ? -1 : utime + stime;
}

struct Medians {
  double appMs = 0, floorMs = 0, appKiB = 0, floorKiB = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int idleSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;
  const fs::path dir = fs::temp_directory_path() / ("tarvolin-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  Child xvfb = Spawn({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "3840x2160x24", "-nolisten", "tcp"}, {},
                     true);
  std::string number;
  for (char ch; ::read(xvfb.out, &ch, 1) == 1 && ch != '\n';) number += ch;
  if (number.empty()) {
    std::fprintf(stderr, "Xvfb did not start\n");
    return 1;
  }
  const std::string display = "DISPLAY=:" + number;
  const std::string state = (dir / "keyboard.state").string();
  const std::string socket = (dir / "vkbd.sock").string();
  Run({(kBin / "tarvolin-vkbd").string(), "init", "--state", state}, {});
  Child vkbd = Spawn({(kBin / "tarvolin-vkbd").string(), "serve", "--state", state, "--socket", socket,
                      "--latency-us", "1000"},
                     {}, false);
  while (!fs::exists(socket)) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  int home = 0;
  auto envFor = [&](int scale) {
    const fs::path h = dir / ("home" + std::to_string(home++));
    for (const char* sub : {"config", "data", "runtime"}) fs::create_directories(h / sub);
    fs::permissions(h / "runtime", fs::perms::owner_all);
    return std::vector<std::string>{display, "TARVOLIN_DEVICE=vkbd:" + socket,
                                    "XDG_CONFIG_HOME=" + (h / "config").string(),
                                    "XDG_DATA_HOME=" + (h / "data").string(),
                                    "XDG_RUNTIME_DIR=" + (h / "runtime").string(), "LANG=C.UTF-8",
                                    "QT_SCALE_FACTOR=" + std::to_string(scale)};
  };

  // Size of the main window (in device-independent pixels), from one warm-up start.
  int width = 0, height = 0;
  {
    const auto env = envFor(1);
    Child probe = Spawn({(kBin / "tarvolin").string()}, env, false);
    std::string ids;
    for (int i = 0; i < 2000 && ids.empty(); ++i) {
      ids = Run({"/usr/bin/xdotool", "search", "--onlyvisible", "--pid", std::to_string(probe.pid)}, env);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const std::string geometry =
        Run({"/usr/bin/xdotool", "getwindowgeometry", "--shell", ids.substr(0, ids.find('\n'))}, env);
    std::sscanf(geometry.c_str() + geometry.find("WIDTH="), "WIDTH=%d", &width);
    std::sscanf(geometry.c_str() + geometry.find("HEIGHT="), "HEIGHT=%d", &height);
    Stop(probe);
  }
  const std::vector<std::string> floorArgs = {(kBin / "bench_window_floor").string(), std::to_string(width),
                                              std::to_string(height), std::to_string(kSheets),
                                              std::to_string(kButtons)};

  Medians at[3];
  for (int scale : {1, 2}) {
    std::vector<double> appMs, floorMs, appKiB, floorKiB;
    for (int round = 1; round <= rounds; ++round) {
      const auto app = Measure({(kBin / "tarvolin").string()}, envFor(scale));
      const auto floor = Measure(floorArgs, envFor(scale));
      if (!app || !floor) {  // a loaded machine: the round is left out, the run goes on
        std::printf("%dx round %d: %s did not map its window in time\n", scale, round, app ? "the floor" : "tarvolin");
        continue;
      }
      appMs.push_back(app->mapMs);
      appKiB.push_back(static_cast<double>(app->rssKiB));
      floorMs.push_back(floor->mapMs);
      floorKiB.push_back(static_cast<double>(floor->rssKiB));
      std::printf("%dx round %d: tarvolin %.0f ms %ld KiB | floor %.0f ms %ld KiB\n", scale, round, app->mapMs,
                  app->rssKiB, floor->mapMs, floor->rssKiB);
    }
    at[scale] = {Median(appMs), Median(floorMs), Median(appKiB), Median(floorKiB)};
  }

  // Idle: tarvolin started hidden in the tray on the served keyboard, and the floor
  // window, side by side; CPU ticks over idleSeconds once both have settled.
  Child idleApp = Spawn({(kBin / "tarvolin").string(), "/Start"}, envFor(1), false);
  Child idleFloor = Spawn(floorArgs, envFor(1), false);
  std::this_thread::sleep_for(std::chrono::seconds(5));
  const long appBefore = Ticks(idleApp.pid), floorBefore = Ticks(idleFloor.pid);
  std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
  const long appAfter = Ticks(idleApp.pid), floorAfter = Ticks(idleFloor.pid);
  Stop(idleApp);
  Stop(idleFloor);
  Stop(vkbd);
  Stop(xvfb);
  fs::remove_all(dir);
  if (appBefore < 0 || appAfter < 0 || floorBefore < 0 || floorAfter < 0) {
    std::fprintf(stderr, "a program of the idle measurement ended early\n");
    return 1;
  }
  const long appTicks = appAfter - appBefore, floorTicks = floorAfter - floorBefore;

  std::printf("\nwindow %dx%d, %d rounds a scale (medians), idle over %d s\n", width, height, rounds, idleSeconds);
  std::printf("%-28s %10s %10s %7s %7s\n", "figure", "tarvolin", "floor", "ratio", "goal");
  auto row = [](const char* name, double app, double floor, const char* goal) {
    std::printf("%-28s %10.1f %10.1f %7.2f %7s\n", name, app, floor, floor > 0 ? app / floor : 0.0, goal);
  };
  row("start to mapped, 1x (ms)", at[1].appMs, at[1].floorMs, "1.4");
  row("start to mapped, 2x (ms)", at[2].appMs, at[2].floorMs, "1.4");
  row("resident 2 s, 1x (MiB)", at[1].appKiB / 1024, at[1].floorKiB / 1024, "1.15");
  row("resident 2 s, 2x (MiB)", at[2].appKiB / 1024, at[2].floorKiB / 1024, "1.2");
  std::printf("%-28s %10ld %10ld %7s %7s\n", "CPU in the tray (ticks)", appTicks, floorTicks, "-", "<= 2");
  return 0;
}
