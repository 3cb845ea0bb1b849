// The lighting panel in the real tarvolin under Xvfb: open it, light every key
// of the user mode, erase one key with a click, and read the keyboard's bank back
// through tarvolinctl.
#include <gtest/gtest.h>
#include <semaphore.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/named_events.h"
#include "desktop_session.h"

namespace tarvolin::test {
namespace {

constexpr std::size_t kLitWhenAllOn = 106;  // the 105 key buttons and Fn

class LightingPanelGui : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= NamedEvents::kCount; ++n) ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    ASSERT_TRUE(desktop.Ready()) << "Xvfb or the virtual keyboard did not start";
  }

  // The keys lit in the selected user mode, as the keyboard holds them. Each look
  // holds the keyboard for its read; the pause between looks leaves it to the
  // program, whose writes would otherwise queue behind one look after another.
  std::vector<std::string> LitKeys() {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    const auto r = desktop.Ctl({"light", "show", "--json"});
    if (r.exit != 0) return {};
    const auto j = nlohmann::json::parse(r.out);
    if (!j.contains("litKeys") || !j["litKeys"].is_array()) return {};
    return j["litKeys"].get<std::vector<std::string>>();
  }
  bool ClickAt(const std::string& window, const std::string& layoutKey) {
    const auto rect = MainSkinRect(layoutKey);
    return rect && desktop.Click(window, *rect);
  }

  DesktopSession desktop;
};

TEST_F(LightingPanelGui, OpenAllOnEraseAKeyReachesTheBank) {
  ASSERT_EQ(desktop.Ctl({"light", "effect", "254"}).exit, 0);
  ASSERT_EQ(desktop.Ctl({"light", "all", "off"}).exit, 0);
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, kWaitMs));
  const std::string window = desktop.VisibleWindows(copy->Pid()).front();

  ASSERT_TRUE(ClickAt(window, "CONTROL_DengStaPic"));   // open the panel
  ASSERT_TRUE(ClickAt(window, "CONTROL_LEDsjsStaPic")); // all keys on
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return LitKeys().size() == kLitWhenAllOn; }, kWaitMs));

  ASSERT_TRUE(ClickAt(window, "CONTROL_USERgjStaPic2"));  // erase tool
  ASSERT_TRUE(ClickAt(window, "KEY_010"));                // Q
  EXPECT_TRUE(DesktopSession::WaitFor(
      [&] {
        const auto lit = LitKeys();
        return lit.size() == kLitWhenAllOn - 1 && std::find(lit.begin(), lit.end(), "Q") == lit.end();
      },
      kWaitMs));

  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

}  // namespace
}  // namespace tarvolin::test
