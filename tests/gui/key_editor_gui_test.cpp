// The key editor in the real tarvolin on Xvfb: a key button clicked through XTEST,
// a key typed into the editor (after "Press a key…") or found by name, OK, Apply,
// and the keyboard's own key map and macro area read back with tarvolinctl.
#include <gtest/gtest.h>
#include <semaphore.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/named_events.h"
#include "desktop_session.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;

class KeyEditorGui : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= NamedEvents::kCount; ++n) ::sem_unlink(NamedEvents::Name(n, NamedEvents::UserScope()).c_str());
    fs::remove(fs::path(std::getenv("XDG_DATA_HOME")) / "NB6402" / "$Profile0");
    ASSERT_TRUE(desktop.Ready()) << "Xvfb or the virtual keyboard did not start";
  }

  // Opens the editor from a main-window button; returns the editor's window id.
  std::string OpenEditor(const std::string& mainWindow, const char* layoutKey, int pid) {
    const auto key = MainSkinRect(layoutKey);
    EXPECT_TRUE(key);
    if (!key || !desktop.Click(mainWindow, *key)) return {};
    std::string editor;
    DesktopSession::WaitFor([&] {
      for (const auto& id : desktop.VisibleWindows(pid))
        if (id != mainWindow) editor = id;
      return !editor.empty();
    }, kWaitMs);
    return editor;
  }
  bool ClickEditor(const std::string& editor, const char* layoutKey) {
    const auto r = SkinRect("Composite.ini", layoutKey);
    return r && desktop.Click(editor, *r);
  }
  std::string KeyShow(const std::string& key) { return desktop.Ctl({"key", "show", key}).out; }

  DesktopSession desktop;
};

TEST_F(KeyEditorGui, TypedKeyAndRecordedMacroReachTheKeyboard) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, kWaitMs));
  const std::string main = desktop.VisibleWindows(copy->Pid())[0];

  // A types B.
  std::string editor = OpenEditor(main, "KEY_01E", copy->Pid());
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(ClickEditor(editor, "FUNC_KEY_CAPTURE"));  // "Press a key…"
  ASSERT_TRUE(desktop.Type(editor, {"b"}));
  ASSERT_TRUE(ClickEditor(editor, "CONTROL_OK"));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));

  // S plays a macro recorded from "hi".
  editor = OpenEditor(main, "KEY_01F", copy->Pid());
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(ClickEditor(editor, "CONTROL_MACRO"));
  ASSERT_TRUE(ClickEditor(editor, "FUNC_MACRO_ADD"));
  ASSERT_TRUE(ClickEditor(editor, "FUNC_MACRO_RECORD"));
  ASSERT_TRUE(desktop.Type(editor, {"h", "i"}));
  ASSERT_TRUE(ClickEditor(editor, "FUNC_MACRO_RECORD"));
  ASSERT_TRUE(ClickEditor(editor, "CONTROL_OK"));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));

  const auto apply = MainSkinRect("CONTROL2_APPLY");
  ASSERT_TRUE(apply);
  ASSERT_TRUE(desktop.Click(main, *apply));
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return KeyShow("A").find("(key: B)") != std::string::npos; }, kWaitMs))
      << KeyShow("A");
  const std::string s = KeyShow("S");
  EXPECT_NE(s.find("(macro: Macro1)"), std::string::npos) << s;
  // The recording is exactly the typed keys, each pressed and released in turn:
  // no click of the stop button, no auto-repeat.
  const auto macros = desktop.Ctl({"--json", "macro", "show", "1"});
  ASSERT_EQ(macros.exit, 0) << macros.err;
  const auto macro = nlohmann::json::parse(macros.out, nullptr, false);
  ASSERT_FALSE(macro.is_discarded()) << macros.out;
  EXPECT_EQ(macro.value("name", ""), "Macro1");
  const std::vector<std::pair<int, std::string>> expected = {{0x23, "down"}, {0x23, "up"}, {0x17, "down"}, {0x17, "up"}};
  std::vector<std::pair<int, std::string>> recorded;
  for (const auto& action : macro.value("actions", nlohmann::json::array()))
    recorded.emplace_back(action.value("key", 0), action.value("state", ""));
  EXPECT_EQ(recorded, expected) << macros.out;

  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

// Found by name: "right ct" typed into the key search of D's editor, Return picks
// the one key found, and after OK and Apply D sends Right Ctrl.
TEST_F(KeyEditorGui, AKeyFoundByNameReachesTheKeyboard) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, kWaitMs));
  const std::string main = desktop.VisibleWindows(copy->Pid())[0];
  const std::string editor = OpenEditor(main, "KEY_020", copy->Pid());
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(ClickEditor(editor, "FUNC_KEY_FIND"));
  ASSERT_TRUE(desktop.Type(editor, {"r", "i", "g", "h", "t", "space", "c", "t", "Return"}));
  ASSERT_TRUE(ClickEditor(editor, "CONTROL_OK"));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));
  const auto apply = MainSkinRect("CONTROL2_APPLY");
  ASSERT_TRUE(apply);
  ASSERT_TRUE(desktop.Click(main, *apply));
  EXPECT_TRUE(DesktopSession::WaitFor([&] { return KeyShow("D").find("Right Ctrl") != std::string::npos; }, kWaitMs))
      << KeyShow("D");
  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

// A tab looked at is not an edit: opening A's editor, clicking the Media tab and
// pressing OK leaves A as it was (and D with the Function tab), while a key really
// typed on S reaches the keyboard with the same Apply, so the Apply did run when A
// and D are read back.
TEST_F(KeyEditorGui, LookingAtATabAssignsNothing) {
  auto copy = desktop.StartTarvolin({});
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return !desktop.VisibleWindows(copy->Pid()).empty(); }, kWaitMs));
  const std::string main = desktop.VisibleWindows(copy->Pid())[0];
  const std::pair<const char*, const char*> looks[] = {{"KEY_01E", "CONTROL_MEDIA"}, {"KEY_020", "CONTROL_FUNCTION"}};
  const std::string before[] = {KeyShow("A"), KeyShow("D")};

  for (const auto& [key, tab] : looks) {
    const std::string editor = OpenEditor(main, key, copy->Pid());
    ASSERT_FALSE(editor.empty());
    ASSERT_TRUE(ClickEditor(editor, tab));
    ASSERT_TRUE(ClickEditor(editor, "CONTROL_OK"));
    ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));
  }
  const std::string editor = OpenEditor(main, "KEY_01F", copy->Pid());
  ASSERT_FALSE(editor.empty());
  ASSERT_TRUE(ClickEditor(editor, "FUNC_KEY_CAPTURE"));  // "Press a key…"
  ASSERT_TRUE(desktop.Type(editor, {"b"}));
  ASSERT_TRUE(ClickEditor(editor, "CONTROL_OK"));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return desktop.VisibleWindows(copy->Pid()).size() == 1; }, kWaitMs));

  const auto apply = MainSkinRect("CONTROL2_APPLY");
  ASSERT_TRUE(apply);
  ASSERT_TRUE(desktop.Click(main, *apply));
  ASSERT_TRUE(DesktopSession::WaitFor([&] { return KeyShow("S").find("(key: B)") != std::string::npos; }, kWaitMs))
      << KeyShow("S");
  EXPECT_EQ(KeyShow("A"), before[0]);
  EXPECT_EQ(KeyShow("D"), before[1]);

  EXPECT_EQ(desktop.RunTarvolin({"/Kill"}).exit, 0);
  EXPECT_EQ(copy->Wait(kWaitMs), 0);
}

}  // namespace
}  // namespace tarvolin::test
