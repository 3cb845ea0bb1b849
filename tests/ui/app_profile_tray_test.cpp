#include "ui/shell/app_profile_tray.h"

#include <gtest/gtest.h>

#include "core/lang/language.h"

namespace tarvolin::ui {
namespace {

TEST(AppProfileTray, NoticeCountsProfilesFromOneInBothLanguages) {
  const SwitchDecision firefox{SwitchAction::kSwitchNow, 1, "firefox", SwitchWait::kNone};
  EXPECT_EQ(AppProfileNotice(firefox, 0).toStdString(), "Profile 2 — firefox");
  EXPECT_EQ(AppProfileNotice(firefox, 1).toStdString(), "配置 2 — firefox");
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
      EXPECT_EQ(LoadLangText(c.key, language).find("#Error"), std::string::npos) << c.key;
    }
  }
  EXPECT_EQ(AppProfileTooltip({}, 0).toStdString(), desc);
}

}  // namespace
}  // namespace tarvolin::ui
