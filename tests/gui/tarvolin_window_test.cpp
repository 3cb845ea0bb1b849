// The real tarvolin on a real X server (Xvfb) and a served virtual keyboard:
// the window maps, a click reaches the keyboard's memory, later starts hand over.
#include <gtest/gtest.h>
#include <semaphore.h>

#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "core/platform/named_events.h"
#include "desktop_session.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;

fs::path ProfileFile() { return fs::path(std::getenv("XDG_DATA_HOME")) / "NB6402" / "$Profile0"; }

class TarvolinWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= NamedEvents::kCount; ++n) ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    fs::remove(ProfileFile());
    ASSERT_TRUE(desktop.Ready()) << "Xvfb or the virtual keyboard did not start";
  }

  ::testing::AssertionResult WaitMapped(const BackgroundChild& copy) {
    if (DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy.Pid()).empty(); }, kWaitMs)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "no window mapped; tarvolin's stderr:\n" << desktop.TarvolinErrors();
  }

  int ReportRate() {
    const auto r = desktop.Ctl({"light", "show", "--json"});
    if (r.exit != 0) return -1;
    return nlohmann::json::parse(r.out).value("reportRate", -1);
  }

  DesktopSession desktop;
};

TEST_F(TarvolinWindow, WindowMapsAndAClickOnAReportRateButtonReachesTheKeyboard) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(WaitMapped(*copy));
  const auto windows = desktop.VisibleWindows(copy->Pid());
  ASSERT_EQ(windows.size(), 1u);
  const auto rate = MainSkinRect("FUNC_REPORT3");
  ASSERT_TRUE(rate);
  ASSERT_NE(ReportRate(), 2);
  ASSERT_TRUE(desktop.Click(windows[0], *rate));
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return ReportRate() == 2; }, kWaitMs));

  // "/Kill" ends the running copy, and itself, with status 0.
  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

TEST_F(TarvolinWindow, SecondStartHandsOverAndEndsWithZero) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(WaitMapped(*copy));
  const auto second = desktop.RunTarvolin({});
  EXPECT_EQ(second.exit, 0);
  EXPECT_EQ(copy->Wait(0), std::nullopt);  // the first copy runs on, its one window up
  EXPECT_EQ(desktop.VisibleWindows(copy->Pid()).size(), 1u);
  EXPECT_EQ(desktop.RunTarvolin({"/kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

TEST_F(TarvolinWindow, StartSwitchKeepsTheWindowHiddenWhenTheKeyboardIsFound) {
  auto copy = desktop.StartTarvolin({"/Start"});
  // The profile file is written when the connection has been handled.
  ASSERT_TRUE(DesktopSession::WaitFor([] { return fs::exists(ProfileFile()); }, kWaitMs));
  EXPECT_FALSE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, 1000));
  // A later start still shows it.
  EXPECT_EQ(desktop.RunTarvolin({}).exit, 0);
  EXPECT_TRUE(WaitMapped(*copy));
  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

// This desktop shows no tray icons (nothing owns the tray selection), so an
// unplug leaves the window up: hidden, the program could not be found again.
TEST_F(TarvolinWindow, WithoutATrayUnplugKeepsTheWindowAndABadDeviceIsAUsageError) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(WaitMapped(*copy));
  ASSERT_EQ(desktop.Vkbd({"ctl", "--socket", desktop.Socket().string(), "unplug"}).exit, 0);
  EXPECT_FALSE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).empty(); }, 1000));
  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);

  const auto bad = desktop.RunTarvolin({"--device", "nonsense:"});
  EXPECT_EQ(bad.exit, 2);
  EXPECT_NE(bad.err.find("tarvolin:"), std::string::npos);
}

}  // namespace
}  // namespace tarvolin::test
