#pragma once
// One desktop for a test: an Xvfb server on a display it chooses itself, a
// virtual keyboard served at 1 kHz on a socket, and helpers to run tarvolin on
// them, find its mapped windows and click at skin places.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/patience.h"
#include "support/temp_dir.h"

namespace tarvolin::test {

// How long a whole-program test waits for one step of the window.
inline const int kWaitMs = Patience(20000);

// A place in window coordinates, as a skin file gives it.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

class DesktopSession {
 public:
  DesktopSession();
  bool Ready() const { return ready_; }
  const std::string& Display() const { return display_; }
  const std::filesystem::path& Socket() const { return socket_; }
  // What the last tarvolin started with StartTarvolin wrote on stderr.
  std::string TarvolinErrors() const { return ReadFile(dir_.path() / "tarvolin.err"); }

  // Environment for programs on this desktop and keyboard.
  ChildOptions Environment() const;
  // tarvolin with these arguments, in the background.
  std::unique_ptr<BackgroundChild> StartTarvolin(const std::vector<std::string>& args) const;
  ChildResult RunTarvolin(const std::vector<std::string>& args) const;
  ChildResult Ctl(const std::vector<std::string>& args) const;
  ChildResult Vkbd(const std::vector<std::string>& args) const;

  // Ids of the mapped top-level windows of a process.
  std::vector<std::string> VisibleWindows(int pid) const;
  // Clicks the middle of `rect` (window coordinates) in window `id`.
  bool Click(const std::string& windowId, const Rect& rect) const;
  // Types keys (xdotool key names) into window `id`, with the pointer over it,
  // once it has the keyboard focus (false when it never gets it).
  bool Type(const std::string& windowId, const std::vector<std::string>& keys) const;
  // Waits for a condition, checking every 50 ms; false when it does not come true.
  static bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

 private:
  TempDir dir_;
  std::unique_ptr<BackgroundChild> xvfb_;
  std::unique_ptr<BackgroundChild> vkbd_;
  std::filesystem::path socket_;
  std::filesystem::path state_;
  std::string display_;
  bool ready_ = false;
};

// A control's place from a skin file next to the programs ("Main.ini").
std::optional<Rect> SkinRect(const std::string& skinFile, const std::string& layoutKey);
inline std::optional<Rect> MainSkinRect(const std::string& layoutKey) { return SkinRect("Main.ini", layoutKey); }

}  // namespace tarvolin::test
