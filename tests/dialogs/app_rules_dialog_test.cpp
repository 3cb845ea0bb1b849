// The application profiles window driven by control id: every change reaches the
// settings store at once, a change made meanwhile with tarvolinctl is kept, and
// stored rules that cannot be read are shown with words and never written over.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <memory>

#include "core/app/app_profile_rules.h"
#include "core/app/app_settings.h"
#include "dialogs/dialog_fixture.h"
#include "ui/dialogs/app_rules_dialog.h"

namespace tarvolin {
namespace {

using test::DialogTest;
using ui::AppRulesDialog;

// Tests run a real dialog over a real settings store and compare the two after each step. The
// fixture's Open builds the window around callbacks that point back into the fixture, AddRule and
// Click work the controls, and the assertions then read the result both from the list rows and
// through ReadAppProfileSettings. A counter raised by the dialog's change callback shows whether a
// step was passed on as a change. Profiles are zero-based in the store and one-based on screen, so
// a stored 1 is the row "Profile 2".
constexpr int kEnglish = 0;
constexpr int kChinese = 1;

class AppRulesDialogTest : public DialogTest {
 protected:
  // The callbacks capture the fixture, so the dialog must not outlive the test body. The watch
  // state is handed over by value when the dialog asks for it, so a test sets it before calling
  // Open.
  std::unique_ptr<AppRulesDialog> Open(int language = kEnglish) {
    ui::AppRulesContext context{paths.skinsFolder, events, [language] { return language; }, {}, {}, {}};
    context.watch = [this] { return watch; };
    context.candidates = [] { return std::vector<std::string>{"firefox", "Navigator", "steam"}; };
    context.changed = [this] { ++changes; };
    auto d = std::make_unique<AppRulesDialog>(std::move(context));
    d->Initialise();
    d->show();
    return d;
  }
  // The id is typed into the editable box, so it need not be one of the offered candidates. The
  // profile is the zero-based row of the combo box.
  void AddRule(AppRulesDialog& d, const char* id, int profile) {
    Control<QComboBox>(d, ui::kIdAppRulesApp)->setEditText(QString::fromUtf8(id));
    Control<QComboBox>(d, ui::kIdAppRulesProfile)->setCurrentIndex(profile);
    Click(d, ui::kIdAppRulesAdd);
  }
  // Column 0 is the rule's id and column 1 the profile's name in the window's language.
  static std::vector<std::pair<std::string, std::string>> Rows(AppRulesDialog& d) {
    std::vector<std::pair<std::string, std::string>> rows;
    auto* list = Control<QTreeWidget>(d, ui::kIdAppRulesList);
    for (int r = 0; r < list->topLevelItemCount(); ++r)
      rows.emplace_back(list->topLevelItem(r)->text(0).toStdString(), list->topLevelItem(r)->text(1).toStdString());
    return rows;
  }
  // Gives the raw text, so rules that cannot be parsed can still be compared; "(none)" stands for
  // nothing stored.
  static std::string StoredRules() { return GetProfileString(kAppProfilesSection, "Rules", "(none)"); }

  // The watcher's name, then the reason why there is none, then a hint; here a working watcher
  // with neither of the other two.
  ui::FocusWatchState watch{"X11 _NET_ACTIVE_WINDOW watcher", {}, {}};
  int changes = 0;
};

TEST_F(AppRulesDialogTest, AddRemoveDefaultAndSwitchesReachTheStoreAtOnce) {
  auto d = Open();
  AddRule(*d, "firefox", 1);
  AddRule(*d, "steam", 2);
  EXPECT_EQ(ReadAppProfileSettings().rules, (std::vector<AppProfileRule>{{"firefox", 1}, {"steam", 2}}));
  EXPECT_EQ(Rows(*d), (std::vector<std::pair<std::string, std::string>>{{"firefox", "Profile 2"},
                                                                      {"steam", "Profile 3"}}));
  // The same id in another case changes the rule in place: the order stays.
  AddRule(*d, "FireFox", 0);
  EXPECT_EQ(ReadAppProfileSettings().rules, (std::vector<AppProfileRule>{{"firefox", 0}, {"steam", 2}}));
  EXPECT_TRUE(Control<QComboBox>(*d, ui::kIdAppRulesApp)->currentText().isEmpty()) << "the added id is cleared";

  auto* list = Control<QTreeWidget>(*d, ui::kIdAppRulesList);
  EXPECT_FALSE(Control(*d, ui::kIdAppRulesRemove)->isEnabled()) << "nothing selected";
  // Row 0 is firefox, so only steam may remain afterwards.
  list->topLevelItem(0)->setSelected(true);
  Click(*d, ui::kIdAppRulesRemove);
  EXPECT_EQ(ReadAppProfileSettings().rules, (std::vector<AppProfileRule>{{"steam", 2}}));
  EXPECT_EQ(Rows(*d).size(), 1u);

  auto* def = Control<QComboBox>(*d, ui::kIdAppRulesDefault);
  EXPECT_EQ(def->currentIndex(), 0) << "none until chosen";
  // Row 0 means no default and row n stands for profile n - 1, so row 3 stores 2. The list starts
  // at row 3 because the box already stands at 0, and setting the same index again emits no change
  // signal.
  for (const auto& [row, stored] : std::vector<std::pair<int, int>>{{3, 2}, {1, 0}, {0, kNoDefaultProfile}}) {
    def->setCurrentIndex(row);
    EXPECT_EQ(ReadAppProfileSettings().defaultProfile, stored) << "row " << row;
  }

  ASSERT_FALSE(ReadAppProfileSettings().enabled) << "off until the user turns it on";
  Control<QCheckBox>(*d, ui::kIdAppRulesOn)->click();
  EXPECT_TRUE(ReadAppProfileSettings().enabled);
  Control<QCheckBox>(*d, ui::kIdAppRulesNotice)->click();
  EXPECT_TRUE(ReadAppProfileSettings().trayNotice);
  Control<QCheckBox>(*d, ui::kIdAppRulesOn)->click();
  EXPECT_FALSE(ReadAppProfileSettings().enabled);
  // Every write told the running follower: 3 adds, 1 remove, 3 defaults, 3 switches.
  EXPECT_EQ(changes, 10);
  EXPECT_TRUE(events.messages.empty());
}

TEST_F(AppRulesDialogTest, ARuleAddedMeanwhileWithTheCommandLineIsKept) {
  auto d = Open();
  AddRule(*d, "firefox", 1);
  // tarvolinctl app-profile add steam 2, while the window is open.
  auto outside = ReadAppProfileSettings();
  // This goes straight to the store without telling the dialog, whose own list still holds only
  // firefox. The next Add must therefore start from the stored rules, or steam would be lost.
  outside.rules.push_back({"steam", 2});
  ASSERT_TRUE(WriteAppProfileSettings(outside));
  AddRule(*d, "gimp", 0);
  EXPECT_EQ(ReadAppProfileSettings().rules,
            (std::vector<AppProfileRule>{{"firefox", 1}, {"steam", 2}, {"gimp", 0}}));
  EXPECT_EQ(Rows(*d).size(), 3u);
}

TEST_F(AppRulesDialogTest, AnIdThatCannotBeARuleIsSaidAndNothingIsWritten) {
  auto d = Open();
  // The tab case matters because a tab separates the entries of the stored text: an id holding one
  // could not be read back as a single rule.
  for (const char* id : {"", "   ", "a\tb"}) {
    SCOPED_TRACE(id);
    // Cleared each round, so exactly one message is expected per bad id.
    events.messages.clear();
    AddRule(*d, id, 1);
    EXPECT_EQ(events.messages, std::vector<std::string>{"APP_RULES_BAD_ID"});
    EXPECT_EQ(StoredRules(), "(none)");
  }
  EXPECT_EQ(changes, 0);
}

TEST_F(AppRulesDialogTest, StoredRulesThatCannotBeReadAreShownWithWordsAndKept) {
  // The first entry is readable and the second names profile 7, which the keyboard does not have,
  // so the message has to point at rule 2.
  const std::string unreadable = "1:firefox\t7:steam";
  ASSERT_TRUE(WriteProfileString(kAppProfilesSection, "Rules", unreadable));
  for (int language : {kEnglish, kChinese}) {
    SCOPED_TRACE(language);
    auto d = Open(language);
    auto* problem = Control<QLabel>(*d, ui::kIdAppRulesProblem);
    EXPECT_TRUE(problem->isVisible());
    EXPECT_FALSE(Control<QTreeWidget>(*d, ui::kIdAppRulesList)->isVisible());
    // Both rounds search for the same English words, so they must appear in the Chinese window
    // too.
    EXPECT_NE(problem->text().toStdString().find("rule 2"), std::string::npos) << problem->text().toStdString();
    EXPECT_NE(problem->text().indexOf("APP_PROFILES"), -1);
    for (int id : {ui::kIdAppRulesAdd, ui::kIdAppRulesRemove})
      EXPECT_FALSE(Control(*d, id)->isEnabled()) << id;
    // These are check boxes and combo boxes, so they are looked up as QWidget; Control without a
    // type looks for a CPngButton.
    for (int id : {ui::kIdAppRulesOn, ui::kIdAppRulesNotice, ui::kIdAppRulesDefault, ui::kIdAppRulesApp})
      EXPECT_FALSE(Control<QWidget>(*d, id)->isEnabled()) << id;
    // Even a change that reaches a control does not write over the rules.
    Control<QCheckBox>(*d, ui::kIdAppRulesOn)->setChecked(true);
    // Disabling stops user input only: a value set from code still changes the control and emits
    // its signal. Row 2 would store default profile 1 if the handler wrote it.
    Control<QComboBox>(*d, ui::kIdAppRulesDefault)->setCurrentIndex(2);
    EXPECT_EQ(StoredRules(), unreadable);
    EXPECT_FALSE(ReadAppProfileSettings().enabled);
    EXPECT_EQ(ReadAppProfileSettings().defaultProfile, kNoDefaultProfile);
  }
  EXPECT_EQ(changes, 0);
}

// The reasons and hints in the program's language, Chinese too.
TEST_F(AppRulesDialogTest, TheStatusLineNamesTheWatcherOrSaysWhatToDo) {
  struct Case {
    ui::FocusWatchState state;
    int language;
    std::vector<std::string> shown;
  };
  // A text key and the value put into that text: ":9" ends up after the X server's name in the
  // message, and texts without a value get an empty string.
  const focus::FocusWords gnome{"FOCUS_HINT_GNOME", ""};
  const focus::FocusWords noSession{"FOCUS_NO_SESSION", ""};
  const focus::FocusWords noX{"FOCUS_X11_NO_CONNECT", ":9"};
  // The cases cover a watcher alone, a watcher with a hint, a reason alone in each language, and a
  // reason with a hint. An empty watcher name is what turns the line into "Cannot see the focused
  // window".
  const std::vector<Case> cases = {
      {{"X11 _NET_ACTIVE_WINDOW watcher", {}, {}}, 0, {"Watching the focused window", "X11 _NET_ACTIVE_WINDOW"}},
      {{"GNOME Shell extension", {}, gnome}, 0, {"GNOME Shell extension", "gnome-extensions enable tarvolin"}},
      {{"", noSession, {}}, 0, {"Cannot see the focused window", "neither WAYLAND_DISPLAY nor DISPLAY is set"}},
      {{"", noX, {}}, kChinese, {"无法得知焦点窗口", "X11：无法连接到 X 服务器 :9"}},
      {{"", {"FOCUS_BUS_NAME_FREE", "org.tarvolin.Tarvolin"}, gnome},
       kChinese,
       {"没有程序拥有 org.tarvolin.Tarvolin", "如果没有反应", "然后重新登录"}},
  };
  for (const auto& c : cases) {
    watch = c.state;
    auto d = Open(c.language);
    const std::string text = Control<QLabel>(*d, ui::kIdAppRulesStatus)->text().toStdString();
    for (const auto& part : c.shown) EXPECT_NE(text.find(part), std::string::npos) << text;
  }
}

TEST_F(AppRulesDialogTest, SeenAndRunningApplicationsAreOfferedInChineseToo) {
  auto d = Open(kChinese);
  auto* app = Control<QComboBox>(*d, ui::kIdAppRulesApp);
  ASSERT_EQ(app->count(), 3);
  EXPECT_EQ(app->itemText(1), "Navigator");
  EXPECT_EQ(d->windowTitle(), QString::fromUtf8("应用程序配置"));
  // Picks steam from the offered list instead of typing it, so Add must accept a chosen entry as
  // well.
  app->setCurrentIndex(2);
  Control<QComboBox>(*d, ui::kIdAppRulesProfile)->setCurrentIndex(2);
  Click(*d, ui::kIdAppRulesAdd);
  EXPECT_EQ(ReadAppProfileSettings().rules, (std::vector<AppProfileRule>{{"steam", 2}}));
  EXPECT_EQ(Rows(*d).front().second, "配置 3");
}

}  // namespace
}  // namespace tarvolin
