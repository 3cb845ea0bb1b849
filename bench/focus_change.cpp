// Time from a focus change on X11 to the focus watcher reporting the new
// application: the benchmark asks the window manager (openbox, on an Xvfb server
// the benchmark starts) to activate one of two windows of its own, as a pager
// does, and waits on the watcher's descriptor for the report. The time includes
// the window manager's own work. Counters: median, 99th percentile and worst
// case in ms; idle_cpu_ms is the watcher's CPU time over a second without focus
// changes (it polls nothing, so it stays at 0).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/resource.h>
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

#include "focus/x11_focus_watcher.h"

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

xcb_window_t MakeWindow(xcb_connection_t* c, xcb_screen_t* screen, const char* name) {
  const xcb_window_t w = xcb_generate_id(c);
  xcb_create_window(c, XCB_COPY_FROM_PARENT, w, screen->root, 0, 0, 200, 100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    screen->root_visual, 0, nullptr);
  const std::string wmClass = std::string(name) + '\0' + "FocusBench" + '\0';
  xcb_icccm_set_wm_class(c, w, static_cast<uint32_t>(wmClass.size()), wmClass.data());
  xcb_icccm_wm_hints_t hints{};
  xcb_icccm_wm_hints_set_input(&hints, 1);
  xcb_icccm_set_wm_hints(c, w, &hints);
  xcb_map_window(c, w);
  xcb_flush(c);
  return w;
}

void BM_X11FocusChange(benchmark::State& state) {
  Desktop desktop;
  std::string why;
  std::unique_ptr<tarvolin::focus::FocusWatcher> watcher;
  const auto until = Clock::now() + std::chrono::seconds(15);
  while (!watcher && Clock::now() < until) {
    watcher = tarvolin::focus::OpenX11FocusWatcher(desktop.display, why);
    if (!watcher) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // openbox still starting
  }
  if (!watcher) return state.SkipWithError(("no focus watcher: " + why).c_str());

  xcb_connection_t* c = xcb_connect(desktop.display.c_str(), nullptr);
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_ewmh_connection_t ewmh;
  xcb_ewmh_init_atoms_replies(&ewmh, xcb_ewmh_init_atoms(c, &ewmh), nullptr);
  const xcb_window_t windows[2] = {MakeWindow(c, screen, "bench-a"), MakeWindow(c, screen, "bench-b")};
  const char* names[2] = {"bench-a", "bench-b"};
  // Activation requests count only for windows the window manager manages.
  const auto managed = [&] {
    xcb_ewmh_get_windows_reply_t list;
    if (!xcb_ewmh_get_client_list_reply(&ewmh, xcb_ewmh_get_client_list(&ewmh, 0), &list, nullptr)) return false;
    const bool both = list.windows_len >= 2;
    xcb_ewmh_get_windows_reply_wipe(&list);
    return both;
  };
  const auto managedBy = Clock::now() + std::chrono::seconds(10);
  while (!managed() && Clock::now() < managedBy) std::this_thread::sleep_for(std::chrono::milliseconds(10));

  std::vector<double> ms;
  int next = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    xcb_ewmh_request_change_active_window(&ewmh, 0, windows[next], XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER,
                                          XCB_CURRENT_TIME, XCB_WINDOW_NONE);
    xcb_flush(c);
    const auto limit = start + std::chrono::seconds(2);
    while ((watcher->Current().ids.empty() || watcher->Current().ids.front() != names[next]) && Clock::now() < limit) {
      tarvolin::focus::WaitAndDispatch(*watcher, 100);
    }
    const auto took = std::chrono::duration<double>(Clock::now() - start);
    if (Clock::now() >= limit) return state.SkipWithError("the window manager did not activate the window");
    state.SetIterationTime(took.count());
    ms.push_back(took.count() * 1000);
    next = 1 - next;
  }
  std::sort(ms.begin(), ms.end());
  if (!ms.empty()) {
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p99_ms"] = ms[ms.size() * 99 / 100];
    state.counters["worst_ms"] = ms.back();
  }
  // A second with no focus change: the watcher sits in poll.
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  tarvolin::focus::WaitAndDispatch(*watcher, 1000);
  ::getrusage(RUSAGE_SELF, &after);
  const auto cpu = [](const rusage& r) {
    return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
  };
  state.counters["idle_cpu_ms"] = cpu(after) - cpu(before);
  xcb_ewmh_connection_wipe(&ewmh);
  xcb_disconnect(c);
}
BENCHMARK(BM_X11FocusChange)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
