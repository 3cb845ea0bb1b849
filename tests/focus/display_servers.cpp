#include "display_servers.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <pwd.h>

#include "support/wait_state.h"

namespace tarvolin::test {

namespace fs = std::filesystem;

namespace {

constexpr auto kStart = std::chrono::seconds(15);

std::string Which(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (fs::exists(std::string(dir) + program)) return std::string(dir) + program;
  }
  return program;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// A display number no X server here uses. Xvfb -displayfd looks only at the
// lock files of this /tmp, while X clients try the abstract socket first, which a
// server of another mount namespace (another tree's tests) may hold: both kinds
// of socket are looked up in /proc/net/unix.
int FreeDisplay(int from) {
  const std::string sockets = ReadFile("/proc/net/unix");
  for (int n = from; n < from + 500; ++n) {
    const std::string name = "/tmp/.X11-unix/X" + std::to_string(n);
    const bool used = sockets.find(name + "\n") != std::string::npos || fs::exists(name) ||
                      fs::exists("/tmp/.X" + std::to_string(n) + "-lock");
    if (!used) return n;
  }
  return -1;
}

}  // namespace

X11Desktop::X11Desktop() {
  // Two tests may pick the same number at once: the loser's server ends at once.
  int from = 100 + static_cast<int>(::getpid() % 4000);
  for (int attempt = 0; attempt < 5 && !xvfb_; ++attempt) {
    const int n = FreeDisplay(from);
    if (n < 0) break;
    from = n + 1;
    display_ = ":" + std::to_string(n);
    // Without -noreset the server resets when its last client (the readiness
    // check) leaves, and hangs up on whoever connects meanwhile.
    xvfb_ = std::make_unique<BackgroundChild>(
        std::vector<std::string>{Which("Xvfb"), display_, "-noreset", "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
        fs::path("/dev/null"), dir_.path() / "xvfb.err");
    // The display is ours once the lock file names our server: a test that picked
    // the same number at once may have won it.
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const bool ours = WaitUntil(
        [&] {
          if (xvfb_->Wait(0)) return true;
          const std::string holder = ReadFile(lock);
          return holder.find_first_not_of(' ') != std::string::npos &&
                 std::atoi(holder.c_str()) == static_cast<int>(xvfb_->Pid());
        },
        kStart);
    const bool answers =
        ours && !xvfb_->Wait(0) &&
        WaitUntil([this] { return RunProgram({Which("xdpyinfo"), "-display", display_}).exit == 0; }, kStart);
    if (!answers) xvfb_.reset();
  }
  if (!xvfb_) {
    problem_ = "Xvfb did not start: " + ReadFile(dir_ / "xvfb.err");
    return;
  }
  wm_ = std::make_unique<BackgroundChild>(std::vector<std::string>{Which("openbox"), "--sm-disable"},
                                          dir_.path() / "openbox.out", dir_.path() / "openbox.err", Environment());
  // openbox is managing once it has published the hints a focus watcher needs.
  ready_ = WaitUntil(
      [this] {
        const auto r = RunProgram({Which("xprop"), "-display", display_, "-root", "_NET_SUPPORTED"});
        return r.exit == 0 && r.out.find("_NET_ACTIVE_WINDOW") != std::string::npos;
      },
      kStart);
  if (!ready_) {
    const auto r = RunProgram({Which("xprop"), "-display", display_, "-root", "_NET_SUPPORTED"});
    const auto ended = wm_->Wait(0);
    problem_ = "openbox did not start on " + display_ + (ended ? " (it ended with " + std::to_string(*ended) + ")" : "") +
               ": " + ReadFile(dir_ / "openbox.out") + ReadFile(dir_ / "openbox.err") + r.out + r.err;
  }
}

ChildOptions X11Desktop::Environment() const {
  ChildOptions o;
  o.set = {{"DISPLAY", display_}};
  o.unset = {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP"};
  return o;
}

std::string X11Desktop::StartXmessage(const std::string& name) {
  clients_.push_back(std::make_unique<BackgroundChild>(
      std::vector<std::string>{Which("xmessage"), "-name", name, "focus test " + name}, dir_.path() / (name + ".out"),
      dir_.path() / (name + ".err"), Environment()));
  // openbox drops a map request that comes while it is still starting, which
  // leaves the window unmapped: it is asked again once a second.
  std::string id;
  auto nextMap = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  WaitUntil(
      [&] {
        const auto r = RunProgram({Which("xdotool"), "search", "--onlyvisible", "--classname", "^" + name + "$"},
                                  Environment());
        id = FirstLine(r.out);
        if (r.exit == 0 && !id.empty()) return true;
        if (std::chrono::steady_clock::now() > nextMap) {
          nextMap += std::chrono::seconds(1);
          const auto any = RunProgram({Which("xdotool"), "search", "--classname", "^" + name + "$"}, Environment());
          if (!FirstLine(any.out).empty()) RunProgram({Which("xdotool"), "windowmap", FirstLine(any.out)}, Environment());
        }
        return false;
      },
      kStart);
  if (id.empty()) {
    const auto all = RunProgram({Which("xwininfo"), "-root", "-tree"}, Environment());
    problem_ = "no window of xmessage " + name + " on " + display_ + ": " + ReadFile(dir_ / (name + ".err")) +
               "; windows: " + all.out;
  }
  return id;
}

bool X11Desktop::Activate(const std::string& windowId) const {
  return RunProgram({Which("xdotool"), "windowactivate", "--sync", windowId}, Environment()).exit == 0;
}

SwayDesktop::SwayDesktop() {
  // Sway will not run as root; the compositor runs as nobody in a folder of its
  // own, and the test (root or not) connects to its socket by path.
  const bool root = ::geteuid() == 0;
  if (root) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      problem_ = "cannot hand the compositor's folder to nobody";
      return;
    }
  }
  ::chmod(dir_.path().c_str(), 0700);
  WriteFile(dir_ / "config", "output * resolution 1280x800\n");
  ::chmod((dir_ / "config").c_str(), 0644);
  std::vector<std::string> argv = {"/usr/bin/env", "-i", "HOME=" + dir_.path().string(),
                                   "XDG_RUNTIME_DIR=" + dir_.path().string(), "WLR_BACKENDS=headless",
                                   "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", Which("sway"), "-c",
                                   (dir_ / "config").string()};
  sway_ = std::make_unique<BackgroundChild>(AsCompositorUser(argv), dir_.path() / "sway.out", dir_.path() / "sway.err");
  ready_ = WaitUntil([this] { return fs::exists(WaylandDisplay()) && Swaymsg({"-t", "get_version"}).exit == 0; },
                     kStart);
  if (!ready_) problem_ = "sway did not start";
}

std::vector<std::string> SwayDesktop::AsCompositorUser(std::vector<std::string> argv) const {
  if (::geteuid() != 0) return argv;
  std::vector<std::string> full = {Which("setpriv"), "--reuid=nobody", "--regid=nogroup", "--clear-groups"};
  full.insert(full.end(), argv.begin(), argv.end());
  return full;
}

ChildOptions SwayDesktop::Environment() const {
  ChildOptions o;
  o.set = {{"WAYLAND_DISPLAY", WaylandDisplay()}, {"QT_QPA_PLATFORM", "wayland"}, {"XDG_CURRENT_DESKTOP", "sway"}};
  o.unset = {"DISPLAY"};
  return o;
}

ChildResult SwayDesktop::Swaymsg(const std::vector<std::string>& args) const {
  std::string socket;
  for (const auto& entry : fs::directory_iterator(dir_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("sway-ipc.") && name.ends_with(".sock")) socket = entry.path().string();
  }
  if (socket.empty()) return {};
  std::vector<std::string> argv = {Which("swaymsg"), "-s", socket};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(AsCompositorUser(argv));
}

bool SwayDesktop::StartWindow(const std::string& appId) {
  clients_.push_back(std::make_unique<BackgroundChild>(
      std::vector<std::string>{FOCUS_TEST_WINDOW, appId}, dir_.path() / (appId + ".out"),
      dir_.path() / (appId + ".err"), Environment()));
  return WaitUntil(
      [&] { return Swaymsg({"-t", "get_tree"}).out.find("\"app_id\": \"" + appId + "\"") != std::string::npos; },
      kStart);
}

bool WaitForIds(focus::FocusWatcher& watcher, const std::vector<std::string>& ids, int boundMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
  while (watcher.Current().ids != ids) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !focus::WaitAndDispatch(watcher, static_cast<int>(left.count()))) return false;
  }
  return true;
}

}  // namespace tarvolin::test
