/*
 * Runs the X11 focus watcher on Xvfb, with openbox to publish the active window except where its
 * absence is the point. Windows are started before the watcher opens, Activate moves the focus
 * through the window manager, and the watcher learns of it while the test dispatches. The other
 * checks cover the backend choice, the messages for failures and what tarvolinctl prints.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "display_servers.h"
#include "focus/focus_backend.h"
#include "focus/x11_focus_watcher.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"

namespace tarvolin::focus {
namespace {

using test::WaitForIds;
using test::X11Desktop;


TEST(X11Focus, FollowsTheActiveWindow) {
  X11Desktop desktop;
  ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
  const std::string a = desktop.StartXmessage("A");
  const std::string b = desktop.StartXmessage("B");
  ASSERT_FALSE(a.empty()) << desktop.Problem();
  ASSERT_FALSE(b.empty()) << desktop.Problem();
  FocusWords why;
  auto watcher = OpenX11FocusWatcher(desktop.Display(), why);
  ASSERT_TRUE(watcher) << why.key;
  EXPECT_STREQ(watcher->Backend(), "X11");
  // The ids are the two parts of WM_CLASS in order, so window A gives "A", then "Xmessage". The
  // second part is the same for both windows; the first tells them apart.
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(desktop.Activate(a));
    EXPECT_TRUE(WaitForIds(*watcher, {"A", "Xmessage"})) << "round " << round;
    ASSERT_TRUE(desktop.Activate(b));
    EXPECT_TRUE(WaitForIds(*watcher, {"B", "Xmessage"})) << "round " << round;
  }
  // xmessage sets no _NET_WM_PID, so no process is named.
  EXPECT_EQ(watcher->Current().pid, 0);
  const auto before = watcher->Changes();
  ASSERT_TRUE(desktop.Activate(b));  // already active: no change is reported
  // WaitForIds would prove nothing here: the ids are already those of B, so it could return before
  // a stray event arrives. A fixed wait gives such an event time to be counted.
  WaitAndDispatch(*watcher, 200);
  EXPECT_EQ(watcher->Changes(), before);
}

TEST(X11Focus, ChosenForAnX11SessionAndSaysWhyNot) {
  X11Desktop desktop;
  ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
  const auto opened = OpenFocusWatcher({"", desktop.Display(), "openbox"});
  ASSERT_TRUE(opened.watcher) << opened.problem.key;
  EXPECT_STREQ(opened.watcher->Backend(), "X11");

  const auto none = OpenFocusWatcher({"", ":999", ""});
  EXPECT_FALSE(none.watcher);
  EXPECT_EQ(FocusText(none.problem, 0), "X11: cannot connect to the X server :999");
  EXPECT_EQ(FocusText(OpenFocusWatcher({}).problem, 0), "no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set");
  EXPECT_EQ(FocusText(OpenFocusWatcher({}).problem, 1), "没有图形会话：WAYLAND_DISPLAY 和 DISPLAY 均未设置");
}

TEST(X11Focus, WithoutAWindowManagerItSaysSo) {
  // A bare X server: nobody publishes _NET_ACTIVE_WINDOW.
  test::TempDir dir;
  // With -displayfd 1 the server picks a free display and writes its number to standard output,
  // which ReadLine reads. -noreset keeps it from resetting when its last client leaves, as a
  // failed attempt below may do.
  test::BackgroundChild xvfb({"/usr/bin/Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp"}, {}, dir / "xvfb.err");
  const auto number = xvfb.ReadLine(15000);
  ASSERT_TRUE(number && !number->empty());
  FocusWords why;
  std::unique_ptr<FocusWatcher> watcher;
  // The number comes once the server listens; the first connection may still race it.
  test::WaitUntil([&] {
    watcher = OpenX11FocusWatcher(":" + *number, why);
    // Any outcome but a failed connection ends the retries, so the missing window manager is
    // reported at once and not waited out.
    return why.key != "FOCUS_X11_NO_CONNECT";
  });
  EXPECT_FALSE(watcher);
  EXPECT_EQ(why.key, "FOCUS_X11_NO_ACTIVE_WINDOW");
  EXPECT_NE(FocusText(why, 0).find("does not publish the active window"), std::string::npos) << FocusText(why, 0);
}

TEST(X11Focus, CtlCurrentPrintsTheIdsAndTheRule) {
  X11Desktop desktop;
  ASSERT_TRUE(desktop.Ready()) << desktop.Problem();
  const std::string a = desktop.StartXmessage("A");
  ASSERT_TRUE(desktop.Activate(a));
  const std::string ctl = (test::BinDir() / "tarvolinctl").string();
  ASSERT_EQ(test::RunProgram({ctl, "app-profile", "add", "xmessage", "2"}).exit, 0);
  const auto r = test::RunProgram({ctl, "app-profile", "current"}, desktop.Environment());
  EXPECT_EQ(r.exit, 0) << r.err;
  // The whole output is compared, so the test needs an empty rule list and following turned off
  // beforehand. The rule xmessage applies to the id Xmessage, as case is ignored.
  EXPECT_EQ(r.out,
            "application ids of the focused window (X11): A Xmessage\n"
            "rule 1: xmessage -> profile 2\n"
            "following the focused application is off\n");
  auto gone = desktop.Environment();
  // The assignment replaces the whole list of variables to set, leaving DISPLAY as its one entry.
  gone.set = {{"DISPLAY", ":999"}};
  const auto failed = test::RunProgram({ctl, "app-profile", "current"}, gone);
  EXPECT_EQ(failed.exit, 1);
  EXPECT_EQ(failed.err, "tarvolinctl: cannot see the focused window: X11: cannot connect to the X server :999\n");
}

}  // namespace
}  // namespace tarvolin::focus
