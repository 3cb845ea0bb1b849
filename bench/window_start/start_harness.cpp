// Start benchmark of the desktop program, in one run beside its floor: for each
// round, the time from spawning the program to its window being mapped (polled
// with xdotool) and its resident memory two seconds after the spawn. tarvolin
// runs on a virtual keyboard served at 1 kHz under a private Xvfb server; the
// floor (bench_window_floor) opens a bare frameless window of the same size
// with as many picture sheets and buttons. Prints medians and ratios.
// Usage: bench_window_start [ROUNDS]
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

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const fs::path dir = fs::temp_directory_path() / ("tarvolin-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);

  Child xvfb = Spawn({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, {},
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

  // Size of the main window, from one warm-up start.
  std::vector<double> appMs, floorMs, appRss, floorRss;
  int width = 0, height = 0;
  for (int round = 0; round <= rounds; ++round) {
    const fs::path home = dir / ("round" + std::to_string(round));
    for (const char* sub : {"config", "data", "runtime"}) fs::create_directories(home / sub);
    fs::permissions(home / "runtime", fs::perms::owner_all);
    const std::vector<std::string> env = {display, "TARVOLIN_DEVICE=vkbd:" + socket,
                                          "XDG_CONFIG_HOME=" + (home / "config").string(),
                                          "XDG_DATA_HOME=" + (home / "data").string(),
                                          "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "LANG=C.UTF-8"};
    const auto app = Measure({(kBin / "tarvolin").string()}, env);
    if (!app) {
      std::fprintf(stderr, "tarvolin did not map its window\n");
      return 1;
    }
    if (round == 0) {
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
      continue;  // the first start warms the caches
    }
    const auto floor = Measure({(kBin / "bench_window_floor").string(), std::to_string(width),
                                std::to_string(height), std::to_string(kSheets), std::to_string(kButtons)},
                               env);
    if (!floor) return 1;
    appMs.push_back(app->mapMs);
    appRss.push_back(static_cast<double>(app->rssKiB));
    floorMs.push_back(floor->mapMs);
    floorRss.push_back(static_cast<double>(floor->rssKiB));
    std::printf("round %d: tarvolin %.0f ms %ld KiB | floor %.0f ms %ld KiB\n", round, app->mapMs, app->rssKiB,
                floor->mapMs, floor->rssKiB);
  }
  Stop(vkbd);
  Stop(xvfb);
  fs::remove_all(dir);

  const double am = Median(appMs), fm = Median(floorMs), ar = Median(appRss), fr = Median(floorRss);
  std::printf("\nwindow %dx%d, %d rounds (medians)\n", width, height, rounds);
  std::printf("%-10s %12s %12s\n", "", "mapped ms", "RSS MiB");
  std::printf("%-10s %12.0f %12.1f\n", "tarvolin", am, ar / 1024);
  std::printf("%-10s %12.0f %12.1f\n", "floor", fm, fr / 1024);
  std::printf("%-10s %12.2f %12.2f   (goal: start 1.5, memory 1.3)\n", "ratio", am / fm, ar / fr);
  return 0;
}
