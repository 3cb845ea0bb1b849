// The running tarvolin makes the keyboard's profile follow the focused window,
// on X11 (Xvfb with openbox, two xmessage windows) and on Sway (two Wayland
// windows of ours); tarvolin on an in-process virtual keyboard whose state file
// the test reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "display_servers.h"
#include "support/wait_state.h"

namespace tarvolin::test {
namespace {

// Byte 10 of the information block, as `tarvolin-vkbd dump info` prints it in hex.
int ActiveProfileIn(const std::filesystem::path& state) {
  const auto r = RunProgram({(BinDir() / "tarvolin-vkbd").string(), "dump", "--state", state.string(), "info"});
  if (r.exit != 0 || r.out.size() < 22) return -1;
  return std::stoi(r.out.substr(20, 2), nullptr, 16);
}

ChildResult Ctl(const std::string& args) {
  auto argv = Words(args);
  argv.insert(argv.begin(), (BinDir() / "tarvolinctl").string());
  return RunProgram(argv);
}

// A desktop with two windows whose application ids are "A" and "B", and a way
// to bring either to the front.
struct TwoWindows {
  ChildOptions env;
  std::function<bool(bool a)> focus;
};

// Rules A -> profile 2 (counted 0..2), default 0: focus A gives 1, focus B the
// default; a rule added while tarvolin runs takes effect for the window in
// front; turned off, focus changes leave the profile alone.
void FollowTheFocus(TwoWindows desktop) {
  TempDir dir;
  // Rules of its own, whatever the tests before it in this process wrote.
  std::filesystem::create_directories(dir / "config");
  ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
  const auto state = dir / "keyboard.state";
  ASSERT_EQ(RunProgram({(BinDir() / "tarvolin-vkbd").string(), "init", "--state", state.string()}).exit, 0);
  for (const char* args : {"app-profile add A 1", "app-profile default 0", "app-profile on"}) {
    ASSERT_EQ(Ctl(args).exit, 0) << args;
  }
  ASSERT_TRUE(desktop.focus(false));

  desktop.env.set.push_back({"LANG", "C.UTF-8"});
  BackgroundChild tarvolin({(BinDir() / "tarvolin").string(), "--device", "emulate:" + state.string(), "/Start"},
                           dir / "tarvolin.out", dir / "tarvolin.err", desktop.env);
  ASSERT_TRUE(tarvolin.Started());
  // B has no rule: the default profile is kept (it is already 0).
  ASSERT_TRUE(desktop.focus(true));
  EXPECT_TRUE(WaitUntil([&] { return ActiveProfileIn(state) == 1; })) << ReadFile(dir / "tarvolin.err");
  ASSERT_TRUE(desktop.focus(false));
  EXPECT_TRUE(WaitUntil([&] { return ActiveProfileIn(state) == 0; }));
  // A rule changed while tarvolin runs takes effect for the window in front.
  ASSERT_EQ(Ctl("app-profile add B 2").exit, 0);
  EXPECT_TRUE(WaitUntil([&] { return ActiveProfileIn(state) == 2; }));
  // Turned off: focus changes leave the profile alone.
  ASSERT_EQ(Ctl("app-profile off").exit, 0);
  ASSERT_TRUE(desktop.focus(true));
  ASSERT_TRUE(desktop.focus(false));
  ASSERT_TRUE(desktop.focus(true));
  ASSERT_EQ(Ctl("app-profile on").exit, 0);  // A is in front again now
  EXPECT_TRUE(WaitUntil([&] { return ActiveProfileIn(state) == 1; })) << ReadFile(dir / "tarvolin.err");
}

TEST(FollowProfile, FocusSwitchesTheKeyboardsProfileOnX11) {
  X11Desktop desktop;
  ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
  const std::string a = desktop.StartXmessage("A");
  const std::string b = desktop.StartXmessage("B");
  ASSERT_FALSE(a.empty()) << desktop.Problem();
  ASSERT_FALSE(b.empty()) << desktop.Problem();
  FollowTheFocus({desktop.Environment(), [&](bool toA) { return desktop.Activate(toA ? a : b); }});
}

// The same under Sway, tarvolin a Wayland client of it: the wlroots backend.
TEST(FollowProfile, FocusSwitchesTheKeyboardsProfileOnSway) {
  SwayDesktop sway;
  ASSERT_TRUE(sway.Ready()) << sway.Problem();
  ASSERT_TRUE(sway.StartWindow("A"));
  ASSERT_TRUE(sway.StartWindow("B"));
  FollowTheFocus({sway.Environment(), [&](bool toA) {
                    return sway.Swaymsg({toA ? "[app_id=\"A\"]" : "[app_id=\"B\"]", "focus"}).exit == 0;
                  }});
}

}  // namespace
}  // namespace tarvolin::test
