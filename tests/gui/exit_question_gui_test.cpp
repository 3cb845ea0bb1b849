// "/Kill" while the running tarvolin holds a change not applied: the running copy
// asks Apply, Discard or Cancel in its skinned box, and the later start waits for
// that answer however long it takes (past the hand-over time-out), then ends
// with 0 either way. After Cancel the running copy stays; after Discard it ends
// and the keyboard never got the change.
#include <gtest/gtest.h>
#include <semaphore.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/app/app_session.h"
#include "core/platform/named_events.h"
#include "desktop_session.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;

class ExitQuestionGui : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= NamedEvents::kCount; ++n) ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    fs::remove(fs::path(std::getenv("XDG_DATA_HOME")) / "NB6402" / "$Profile0");
    ASSERT_TRUE(desktop.Ready()) << "Xvfb or the virtual keyboard did not start";
  }

  // The one mapped window of `pid` other than `main`, once there is one.
  std::string OtherWindow(int pid, const std::string& main) {
    std::string other;
    DesktopSession::WaitFor([&] {
      for (const auto& id : desktop.VisibleWindows(pid))
        if (id != main) other = id;
      return !other.empty();
    }, kWaitMs);
    return other;
  }
  bool ClickIn(const std::string& window, const char* skinFile, const char* layoutKey) {
    const auto r = SkinRect(skinFile, layoutKey);
    return r && desktop.Click(window, *r);
  }

  DesktopSession desktop;
};

TEST_F(ExitQuestionGui, KillWaitsForTheAnswerAndEndsWithZero) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, kWaitMs));
  const std::string main = desktop.VisibleWindows(copy->Pid())[0];

  // A types B, in the working document only: Apply is not pressed.
  const auto keyA = MainSkinRect("KEY_01E");
  ASSERT_TRUE(keyA);
  ASSERT_TRUE(desktop.Click(main, *keyA));
  const std::string editor = OtherWindow(copy->Pid(), main);
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(ClickIn(editor, "Composite.ini", "FUNC_KEY_CAPTURE"));  // "Press a key…"
  ASSERT_TRUE(desktop.Type(editor, {"b"}));
  ASSERT_TRUE(ClickIn(editor, "Composite.ini", "CONTROL_OK"));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));

  // Cancel: the later start waited through the question and ends; this copy stays.
  auto kill = desktop.StartTarvolin({"/Kill"});
  std::string question = OtherWindow(copy->Pid(), main);
  ASSERT_FALSE(question.empty());
  EXPECT_EQ(kill->Wait(kHandOverAnswerTimeoutMs + 2000), std::nullopt);
  ASSERT_TRUE(ClickIn(question, "Message.ini", "CONTROL_NO"));
  EXPECT_EQ(kill->Wait(kWaitMs), 0);
  EXPECT_EQ(copy->Wait(0), std::nullopt);

  // Discard: both end with 0, and the keyboard never got the change.
  kill = desktop.StartTarvolin({"/Kill"});
  question = OtherWindow(copy->Pid(), main);
  ASSERT_FALSE(question.empty());
  ASSERT_TRUE(ClickIn(question, "Message.ini", "CONTROL_YES"));
  EXPECT_EQ(kill->Wait(kWaitMs), 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
  EXPECT_EQ(desktop.Ctl({"key", "show", "A"}).out.find("(key: B)"), std::string::npos);
}

}  // namespace
}  // namespace tarvolin::test
