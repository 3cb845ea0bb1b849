/*
 * Checks what the tray says and offers about profiles tied to applications. The first two tests
 * hand fixed SwitchDecision values to the text functions and compare the results with literal
 * strings or language entries, in languages 0 and 1. The last builds a real tray menu around
 * stubbed hooks, finds its two entries by their text and triggers one.
 */
#include "ui/shell/app_profile_tray.h"

#include <gtest/gtest.h>

#include <QMenu>

#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"
#include "ui/shell/app_profile_follow.h"

namespace tarvolin::ui {
namespace {

TEST(AppProfileTray, NoticeCountsProfilesFromOneInBothLanguages) {
  // The second field is a zero-based profile index, so 1 is shown as Profile 2.
  const SwitchDecision firefox{SwitchAction::kSwitchNow, 1, "firefox", SwitchWait::kNone};
  EXPECT_EQ(AppProfileNotice(firefox, 0).toStdString(), "Profile 2 — firefox");
  EXPECT_EQ(AppProfileNotice(firefox, 1).toStdString(), "配置 2 — firefox");
  // With an empty application name the dash goes too, leaving just "Profile 1" for index 0.
  const SwitchDecision noWindow{SwitchAction::kSwitchNow, 0, "", SwitchWait::kNone};
  EXPECT_EQ(AppProfileNotice(noWindow, 0).toStdString(), "Profile 1");
}

TEST(AppProfileTray, TooltipSaysWhyASwitchWaits) {
  const std::string desc = LoadLangText("KEYBOARD_TRAY_DESC", 0);
  EXPECT_EQ(AppProfileTooltip({}, 0).toStdString(), desc);
  const struct {
    SwitchWait wait;
    const char* key;
  } cases[] = {
      {SwitchWait::kEditorOpen, "APP_PROFILE_WAIT_EDITOR"},
      {SwitchWait::kProfileManagerOpen, "APP_PROFILE_WAIT_MANAGER"},
      {SwitchWait::kApplyRunning, "APP_PROFILE_WAIT_APPLY"},
      {SwitchWait::kUnappliedEdits, "APP_PROFILE_WAIT_EDITS"},
      {SwitchWait::kKeyboardAway, "APP_PROFILE_WAIT_AWAY"},
  };
  for (int language : {0, 1}) {
    for (const auto& c : cases) {
      const SwitchDecision waiting{SwitchAction::kWait, 2, "steam", c.wait};
      EXPECT_EQ(AppProfileTooltip(waiting, language).toStdString(),
                LoadLangText("KEYBOARD_TRAY_DESC", language) + "\n" + LoadLangText("APP_PROFILE_WAITING", language) +
                    LoadLangText(c.key, language))
          << c.key;
      // A key that failed to load could put the same error text on both sides of the comparison
      // above and still pass; this catches it.
      EXPECT_EQ(LoadLangText(c.key, language).find("#Error"), std::string::npos) << c.key;
    }
  }
  // Asked again after the waiting cases: none of them may leave its text behind.
  EXPECT_EQ(AppProfileTooltip({}, 0).toStdString(), desc);
}

// Below the tray's own commands: the application profiles window, then the
// on/off switch, their texts in the language of the moment.
TEST(AppProfileTray, MenuOpensTheApplicationProfilesAndTurnsFollowingOnAndOff) {
  AppProfileFollow::Hooks hooks;
  hooks.blockers = [] { return SwitchBlockers{}; };
  hooks.activeProfile = [] { return -1; };
  hooks.select = [](int, std::function<void(bool)>) {};
  AppProfileFollow follow(std::move(hooks));
  CommandActions actions([](int) {});
  TrayIcon tray(QStringLiteral("/nonexistent/"), actions, [] { return MenuChoices{}; });
  int opened = 0;
  AddAppProfileMenuItem(tray, follow, [&opened] { ++opened; });
  QMenu* menu = tray.Menu();
  // The menu is never shown here, so the signal is raised by hand and its handlers run before the
  // entries are looked up.
  emit menu->aboutToShow();
  QAction* rules = nullptr;
  QAction* onOff = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == LangText("APP_RULES_OPEN", GetLanguageIndex())) rules = action;
    if (action->text() == LangText("APP_PROFILE_MENU", GetLanguageIndex())) onOff = action;
  }
  ASSERT_NE(rules, nullptr);
  ASSERT_NE(onOff, nullptr);
  EXPECT_LT(menu->actions().indexOf(rules), menu->actions().indexOf(onOff));
  rules->trigger();
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(onOff->isCheckable());
}

}  // namespace
}  // namespace tarvolin::ui
