// Time from a focus change on X11 to its effect: the benchmark asks the window
// manager (openbox, on an Xvfb server the benchmark starts) to activate one of
// two windows of its own, as a pager does.
//  - BM_X11FocusChange: until the focus watcher reports the new application;
//    idle_cpu_ms is the watcher's CPU time over a second without focus changes
//    (it polls nothing).
//  - BM_FocusToKeyboardProfile: until the keyboard's active profile has changed,
//    with the running tarvolin following rules "bench-a -> 1", default 0, on a
//    virtual keyboard served at 1 kHz (read from its state file every 0.2 ms).
// Counters: median, 99th percentile and worst case in ms. Both include the
// window manager's own work.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/device/device_info.h"
#include "focus/x11_focus_watcher.h"
#include "vkbd/state_file.h"

namespace {

using Clock = std::chrono::steady_clock;

// A child process ended with the benchmark.
class Child {
 public:
  Child(std::vector<std::string> argv, int stdoutFd = -1) {
    pid_ = ::fork();
    if (pid_ == 0) {
      if (stdoutFd >= 0) ::dup2(stdoutFd, 1);
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
  }
  ~Child() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// Xvfb on a free display, and openbox on it.
struct Desktop {
  std::unique_ptr<Child> xvfb, wm;
  std::string display;
  Desktop() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    xvfb = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp"}, fds[1]);
    ::close(fds[1]);
    char buf[16] = {};
    const auto n = ::read(fds[0], buf, sizeof buf - 1);
    ::close(fds[0]);
    if (n <= 0) return;
    display = ":" + std::string(buf, static_cast<size_t>(n - 1));
    ::setenv("DISPLAY", display.c_str(), 1);
    wm = std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"});
  }
};

int Run(std::vector<std::string> argv) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string BinDir() {
  char path[4096] = {};
  const auto n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  std::string self(path, n > 0 ? static_cast<size_t>(n) : 0);
  return self.substr(0, self.rfind('/') + 1);
}

void SetMedianWorst(benchmark::State& state, std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return;
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
  state.counters["worst_ms"] = ms.back();
}

// Two input-taking windows of the benchmark's own, bench-a and bench-b, that the
// window manager activates on request.
class BenchWindows {
 public:
  explicit BenchWindows(const std::string& display) : c_(xcb_connect(display.c_str(), nullptr)) {
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(c_, &ewmh_), nullptr);
    windows_[0] = Make(screen, "bench-a");
    windows_[1] = Make(screen, "bench-b");
    // Activation requests count only for windows the window manager manages.
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (!Managed() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~BenchWindows() {
    xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(c_);
  }
  static const char* Name(int i) { return i == 0 ? "bench-a" : "bench-b"; }
  void Activate(int i) {
    xcb_ewmh_request_change_active_window(&ewmh_, 0, windows_[i], XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    xcb_flush(c_);
  }

 private:
  xcb_window_t Make(xcb_screen_t* screen, const char* name) {
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, 0, nullptr);
    const std::string wmClass = std::string(name) + '\0' + "FocusBench" + '\0';
    xcb_icccm_set_wm_class(c_, w, static_cast<uint32_t>(wmClass.size()), wmClass.data());
    xcb_icccm_wm_hints_t hints{};
    xcb_icccm_wm_hints_set_input(&hints, 1);
    xcb_icccm_set_wm_hints(c_, w, &hints);
    xcb_map_window(c_, w);
    xcb_flush(c_);
    return w;
  }
  bool Managed() {
    xcb_ewmh_get_windows_reply_t list;
    if (!xcb_ewmh_get_client_list_reply(&ewmh_, xcb_ewmh_get_client_list(&ewmh_, 0), &list, nullptr)) return false;
    const bool both = list.windows_len >= 2;
    xcb_ewmh_get_windows_reply_wipe(&list);
    return both;
  }

  xcb_connection_t* c_;
  xcb_ewmh_connection_t ewmh_{};
  xcb_window_t windows_[2] = {};
};

double CpuMs() {
  rusage r{};
  ::getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

void BM_X11FocusChange(benchmark::State& state) {
  Desktop desktop;
  tarvolin::focus::FocusWords why;
  std::unique_ptr<tarvolin::focus::FocusWatcher> watcher;
  const auto until = Clock::now() + std::chrono::seconds(15);
  while (!watcher && Clock::now() < until) {
    watcher = tarvolin::focus::OpenX11FocusWatcher(desktop.display, why);
    if (!watcher) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // openbox still starting
  }
  if (!watcher) return state.SkipWithError(("no focus watcher: " + why.key).c_str());
  BenchWindows windows(desktop.display);

  std::vector<double> ms;
  int next = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    windows.Activate(next);
    const auto limit = start + std::chrono::seconds(2);
    const auto& ids = watcher->Current().ids;
    while ((ids.empty() || ids.front() != BenchWindows::Name(next)) && Clock::now() < limit) {
      tarvolin::focus::WaitAndDispatch(*watcher, 100);
    }
    if (Clock::now() >= limit) return state.SkipWithError("the window manager did not activate the window");
    const auto took = std::chrono::duration<double>(Clock::now() - start);
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1000);
    next = 1 - next;
  }
  SetMedianWorst(state, ms);
  // A second with no focus change: the watcher sits in poll.
  const double before = CpuMs();
  tarvolin::focus::WaitAndDispatch(*watcher, 1000);
  state.counters["idle_cpu_ms"] = CpuMs() - before;
}
BENCHMARK(BM_X11FocusChange)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

int KeyboardProfile(const std::string& stateFile) {
  const auto memory = tarvolin::vkbd::LoadStateFile(stateFile, nullptr);
  return memory ? memory->info[tarvolin::kInfoActiveProfileOffset] : -1;
}

bool WaitForProfile(const std::string& stateFile, int profile, std::chrono::milliseconds within) {
  const auto until = Clock::now() + within;
  while (KeyboardProfile(stateFile) != profile) {
    if (Clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

void BM_FocusToKeyboardProfile(benchmark::State& state) {
  char folderTemplate[] = "/tmp/tarvolin-focus-bench-XXXXXX";
  if (!::mkdtemp(folderTemplate)) return state.SkipWithError("no temporary folder");
  const std::string folder = folderTemplate;
  // tarvolin and tarvolinctl get settings and a runtime folder of their own.
  for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "HOME"}) {
    const std::string dir = folder + "/" + var;
    ::mkdir(dir.c_str(), 0700);
    ::setenv(var, dir.c_str(), 1);
  }
  const std::string bin = BinDir();
  const std::string stateFile = folder + "/keyboard.state", socket = folder + "/vkbd.sock";
  if (Run({bin + "tarvolin-vkbd", "init", "--state", stateFile}) != 0 ||
      Run({bin + "tarvolinctl", "app-profile", "add", "bench-a", "1"}) != 0 ||
      Run({bin + "tarvolinctl", "app-profile", "default", "0"}) != 0 ||
      Run({bin + "tarvolinctl", "app-profile", "on"}) != 0) {
    return state.SkipWithError("could not prepare the keyboard and the rules");
  }
  Desktop desktop;
  Child vkbd({bin + "tarvolin-vkbd", "serve", "--state", stateFile, "--socket", socket, "--latency-us", "1000"});
  BenchWindows windows(desktop.display);
  windows.Activate(1);
  Child tarvolin({bin + "tarvolin", "--device", "vkbd:" + socket, "/Start"});
  // Ready once the first rule has worked.
  windows.Activate(0);
  if (!WaitForProfile(stateFile, 1, std::chrono::seconds(20))) {
    return state.SkipWithError("tarvolin did not follow the focus");
  }
  std::vector<double> ms;
  int next = 1;
  for (auto _ : state) {
    const auto start = Clock::now();
    windows.Activate(next);
    if (!WaitForProfile(stateFile, next == 0 ? 1 : 0, std::chrono::seconds(2))) {
      return state.SkipWithError("the profile did not follow within 2 s");
    }
    const auto took = std::chrono::duration<double>(Clock::now() - start);
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1000);
    next = 1 - next;
  }
  SetMedianWorst(state, ms);
}
BENCHMARK(BM_FocusToKeyboardProfile)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
