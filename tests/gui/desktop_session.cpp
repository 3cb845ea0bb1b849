/*
 * Builds a private X desktop and virtual keyboard in the constructor, one step at a time: X
 * server, first client connection, keyboard state file, keyboard server, socket. A step that fails
 * returns early and leaves ready_ false, so a test checks Ready() before using any helper. The
 * helpers run each program as a child process, mostly with Environment(), which ties it to this
 * display and socket, and judge it by exit status or output.
 */
#include "desktop_session.h"

#include <chrono>
#include <cstdio>
#include <sstream>
#include <thread>

#include "core/platform/ini_file.h"

namespace tarvolin::test {

namespace fs = std::filesystem;

namespace {

// Limits each wait on its own: the display number, the first connection and the socket may each
// use it in full.
const int kStartMs = Patience(15000);

// The first folder holding the name wins. With no match the bare name goes back, which leaves the
// lookup to whatever starts the program.
std::string Which(const std::string& program) {
  for (const char* dir : {"/usr/bin/", "/bin/", "/usr/local/bin/"}) {
    if (fs::exists(std::string(dir) + program)) return std::string(dir) + program;
  }
  return program;
}

}  // namespace

// The check after the loop means the condition runs at least once, even with a timeout of 0, and
// that a change during the last sleep still counts. A slow condition is not cut short, so the call
// can outlast timeoutMs.
bool DesktopSession::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

DesktopSession::DesktopSession() {
  // Xvfb picks a free display and writes its number on the descriptor named.
  xvfb_ = std::make_unique<BackgroundChild>(std::vector<std::string>{
      Which("Xvfb"), "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"}, fs::path(),
      dir_.path() / "xvfb.err");
  const auto number = xvfb_->ReadLine(kStartMs);
  if (!number || number->empty()) return;
  display_ = ":" + *number;
  // The number is written once the server listens; a client is only sure of it
  // when one connection has gone through.
  const bool accepting = WaitFor(
      [this] { return RunProgram({Which("xdpyinfo"), "-display", display_}, ChildOptions{}).exit == 0; }, kStartMs);
  if (!accepting) return;

  state_ = dir_.path() / "keyboard.state";
  socket_ = dir_.path() / "vkbd.sock";
  // Init comes before serve, which is given the same state file. socket_ is already set because
  // Vkbd() builds its environment from it.
  if (Vkbd({"init", "--state", state_.string()}).exit != 0) return;
  vkbd_ = std::make_unique<BackgroundChild>(std::vector<std::string>{
      (BinDir() / "tarvolin-vkbd").string(), "serve", "--state", state_.string(), "--socket", socket_.string(),
      "--latency-us", "1000"});
  ready_ = WaitFor([this] { return fs::exists(socket_); }, kStartMs);
}

ChildOptions DesktopSession::Environment() const {
  ChildOptions o;
  o.set = {{"DISPLAY", display_}, {"TARVOLIN_DEVICE", "vkbd:" + socket_.string()}, {"LANG", "C.UTF-8"}};
  // With either variable inherited from the developer's session, a Qt program could pick another
  // platform and never map a window on this X server.
  o.unset = {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
  return o;
}

std::unique_ptr<BackgroundChild> DesktopSession::StartTarvolin(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {(BinDir() / "tarvolin").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return std::make_unique<BackgroundChild>(argv, dir_.path() / "tarvolin.out", dir_.path() / "tarvolin.err",
                                           Environment());
}

ChildResult DesktopSession::RunTarvolin(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {(BinDir() / "tarvolin").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, Environment());
}

ChildResult DesktopSession::Ctl(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, Environment());
}

ChildResult DesktopSession::Vkbd(const std::vector<std::string>& args) const {
  std::vector<std::string> argv = {(BinDir() / "tarvolin-vkbd").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, Environment());
}

std::vector<std::string> DesktopSession::VisibleWindows(int pid) const {
  // The exit status is not looked at: a failed search just yields no ids, which suits callers that
  // poll until a window appears.
  const auto r = RunProgram({Which("xdotool"), "search", "--onlyvisible", "--pid", std::to_string(pid)},
                            Environment());
  std::vector<std::string> ids;
  std::istringstream lines(r.out);
  for (std::string id; std::getline(lines, id);) {
    if (!id.empty()) ids.push_back(id);
  }
  return ids;
}

bool DesktopSession::Click(const std::string& windowId, const Rect& rect) const {
  // Halves round down: x 10 with w 25 gives 22. True means xdotool succeeded, not that the program
  // has reacted, so callers poll for the effect.
  return RunProgram({Which("xdotool"), "mousemove", "--window", windowId, std::to_string(rect.x + rect.w / 2),
                     std::to_string(rect.y + rect.h / 2), "click", "1"},
                    Environment())
             .exit == 0;
}

bool DesktopSession::Type(const std::string& windowId, const std::vector<std::string>& keys) const {
  // A window takes keys once the program has given it the keyboard focus, as a
  // user waits for a new window to come up before typing into it.
  const bool focused = WaitFor(
      [&] {
        const auto r = RunProgram({Which("xdotool"), "getwindowfocus"}, Environment());
        // Only the text before the newline is the id.
        return r.exit == 0 && r.out.substr(0, r.out.find('\n')) == windowId;
      },
      Patience(20000));
  if (!focused) return false;
  std::vector<std::string> argv = {Which("xdotool"), "mousemove", "--window", windowId, "20", "20",
                                   "key", "--delay", "60"};
  argv.insert(argv.end(), keys.begin(), keys.end());
  return RunProgram(argv, Environment()).exit == 0;
}

std::optional<Rect> SkinRect(const std::string& skinFile, const std::string& layoutKey) {
  const CIniFile ini((BinDir() / "Skins" / skinFile).string());
  const auto value = ini.ReadString("BUTTONINFO", layoutKey, "");
  if (!value) return std::nullopt;
  int x = 0, y = 0, w = 0, h = 0;
  // A space before a comma matches any run of blanks or none, so "1,2,3,4" and "1 , 2 , 3 , 4"
  // both parse. Fewer than four numbers gives nullopt.
  if (std::sscanf(value->c_str(), "%d ,%d ,%d ,%d", &x, &y, &w, &h) != 4) return std::nullopt;
  return Rect{x, y, w, h};
}

}  // namespace tarvolin::test
