/*
 * Runs focus watching against real Wayland compositors: Sway windows are focused or closed through
 * swaymsg, Weston stands for a compositor without a toplevel list, and a dead path for no
 * compositor. The Sway tests bring up the desktop first, then the windows, then the watcher or
 * tarvolinctl. WaitForIds dispatches the watcher's events while it compares, so counts are read
 * after it returns.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "display_servers.h"
#include "focus/focus_backend.h"
#include "focus/wlr_focus_watcher.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"

namespace tarvolin::focus {
namespace {

using test::WaitForIds;
using test::SwayDesktop;


TEST(SwayFocus, FollowsTheFocusedToplevel) {
  SwayDesktop sway;
  ASSERT_TRUE(sway.Ready()) << sway.Problem();
  // StartWindow returns true once Sway lists the window, so Beta is mapped after Alpha; the first
  // focus expected below rests on this order.
  ASSERT_TRUE(sway.StartWindow("org.example.Alpha"));
  ASSERT_TRUE(sway.StartWindow("org.example.Beta"));
  const auto opened = OpenFocusWatcher({sway.WaylandDisplay(), "", "sway"});
  ASSERT_TRUE(opened.watcher) << opened.problem.key;
  EXPECT_STREQ(opened.watcher->Backend(), "wlroots");
  auto& watcher = *opened.watcher;
  // The window mapped last has the focus.
  EXPECT_TRUE(WaitForIds(watcher, {"org.example.Beta"}));
  // Beta is in front when a round begins, so both commands really move the focus, and waiting
  // after each keeps the two moves apart.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(sway.Swaymsg({"[app_id=\"org.example.Alpha\"]", "focus"}).exit, 0);
    EXPECT_TRUE(WaitForIds(watcher, {"org.example.Alpha"})) << "round " << round;
    ASSERT_EQ(sway.Swaymsg({"[app_id=\"org.example.Beta\"]", "focus"}).exit, 0);
    EXPECT_TRUE(WaitForIds(watcher, {"org.example.Beta"})) << "round " << round;
  }
  // The focus passing between two windows is one change, never an empty focus
  // in between.
  const auto before = watcher.Changes();
  // The last round left Beta in front, so this is one real move: a count of 6 must become 7, and 8
  // would betray a reported state in between.
  ASSERT_EQ(sway.Swaymsg({"[app_id=\"org.example.Alpha\"]", "focus"}).exit, 0);
  EXPECT_TRUE(WaitForIds(watcher, {"org.example.Alpha"}));
  EXPECT_EQ(watcher.Changes(), before + 1);
  // Closing the focused window moves the focus to the other one.
  ASSERT_EQ(sway.Swaymsg({"[app_id=\"org.example.Alpha\"]", "kill"}).exit, 0);
  EXPECT_TRUE(WaitForIds(watcher, {"org.example.Beta"}));
}

TEST(SwayFocus, CtlCurrentSeesTheAppId) {
  SwayDesktop sway;
  ASSERT_TRUE(sway.Ready()) << sway.Problem();
  ASSERT_TRUE(sway.StartWindow("org.example.Gamma"));
  auto env = sway.Environment();
  const auto r = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "app-profile", "current"}, env);
  EXPECT_EQ(r.exit, 0) << r.err;
  // Compares the first line alone, since later lines tell of rules and depend on the
  // configuration; without a newline the whole output is compared.
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "application ids of the focused window (wlroots): org.example.Gamma");
}

TEST(WaylandFocus, WestonOffersNoToplevelListAndSaysSo) {
  test::TempDir dir;
  ::chmod(dir.path().c_str(), 0700);
  test::ChildOptions env;
  env.set = {{"XDG_RUNTIME_DIR", dir.path().string()}};
  test::BackgroundChild weston({"/usr/bin/weston", "--backend=headless-backend.so", "--no-config", "--idle-time=0",
                                "--socket=wayland-focus"},
                               dir / "weston.out", dir / "weston.err", env);
  const std::string socket = (dir / "wayland-focus").string();
  ASSERT_TRUE(test::WaitUntil([&] { return std::filesystem::exists(socket); })) << test::ReadFile(dir / "weston.err");
  // The socket is there a moment before the compositor answers on it.
  OpenedWatcher opened;
  // Retries just the two failures of a compositor still starting. After a timeout the last problem
  // stays in opened, and the text check below shows it.
  test::WaitUntil([&] {
    opened = OpenFocusWatcher({socket, "", "weston"});
    return opened.problem.key != "FOCUS_WAYLAND_NO_CONNECT" && opened.problem.key != "FOCUS_WAYLAND_NO_ANSWER";
  });
  EXPECT_FALSE(opened.watcher);
  EXPECT_EQ(FocusText(opened.problem, 0), "Wayland: this Wayland compositor does not offer zwlr_foreign_toplevel_manager_v1 "
                            "(wlroots compositors such as Sway, Hyprland, river, labwc and Wayfire do)");
}

TEST(WaylandFocus, AMissingCompositorIsNamed) {
  const auto opened = OpenFocusWatcher({"/nonexistent/wayland-0", "", ""});
  EXPECT_FALSE(opened.watcher);
  EXPECT_EQ(FocusText(opened.problem, 0), "Wayland: cannot connect to the Wayland compositor /nonexistent/wayland-0");
  EXPECT_EQ(FocusText(opened.problem, 1), "Wayland：无法连接到混成器 /nonexistent/wayland-0");
}

}  // namespace
}  // namespace tarvolin::focus
