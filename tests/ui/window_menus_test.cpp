// The tray menu and the window's menu driven through their entries' command ids:
// the hardware profile as a profile button's click, start with the desktop (the
// user's autostart entry), and the language, applied at once and kept.
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "core/app/app_settings.h"
#include "core/lang/language.h"
#include "core/platform/private_profile.h"
#include "support/temp_dir.h"
#include "ui/common/help.h"
#include "ui/common/texts.h"
#include "ui/dialogs/about_box.h"
#include "ui/main_window/tray_icon.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

namespace fs = std::filesystem;

// The entry of `menu` (or of one of its submenus) that sends `command`.
QAction* Entry(QMenu& menu, int command) {
  for (QAction* action : menu.actions()) {
    if (action->menu()) {
      if (QAction* inner = Entry(*action->menu(), command)) return inner;
    } else if (action->data().toInt() == command) {
      return action;
    }
  }
  return nullptr;
}

class WindowMenusTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    // The user's config folder and the system's autostart folders, both fresh.
    AppPaths paths = GetAppPaths();
    paths.configFolder = (home_ / "config").string() + "/";
    SetAppPaths(paths);
    if (const char* old = std::getenv("XDG_CONFIG_DIRS")) savedDirs_ = old;
    ::setenv("XDG_CONFIG_DIRS", (home_ / "xdg").string().c_str(), 1);
  }
  void TearDown() override {
    WindowTest::TearDown();
    UseLanguageSettingsKey(nullptr);
    if (savedDirs_) ::setenv("XDG_CONFIG_DIRS", savedDirs_->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_DIRS");
  }

  // The tray menu as it opens now.
  QMenu& TrayMenu() {
    QMenu& menu = *window->Tray().Menu();
    emit menu.aboutToShow();
    return menu;
  }
  void ChooseInTray(int command) {
    QAction* entry = Entry(TrayMenu(), command);
    ASSERT_NE(entry, nullptr) << command;
    ASSERT_TRUE(entry->isEnabled()) << command;
    entry->trigger();
  }
  // Opens the window's menu with its button and chooses the entry that sends `command`.
  void ChooseInWindowMenu(int command) {
    bool chosen = false;
    QTimer::singleShot(0, window.get(), [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      ASSERT_NE(menu, nullptr);
      QAction* entry = Entry(*menu, command);
      menu->close();
      ASSERT_NE(entry, nullptr) << command;
      entry->trigger();
      chosen = true;
    });
    Click(kIdMenu);
    ASSERT_TRUE(chosen) << command;
  }
  std::optional<bool> Checked(QMenu& menu, int command) {
    QAction* entry = Entry(menu, command);
    if (!entry) return std::nullopt;
    return entry->isChecked();
  }
  fs::path UserEntry() { return home_ / "config" / "autostart" / "tarvolin.desktop"; }
  std::string EntryValue(const char* key) {
    return ReadPrivateProfileString("Desktop Entry", key, "<none>", kProfileBufferShort, UserEntry().string());
  }

  tarvolin::test::TempDir home_;
  std::optional<std::string> savedDirs_;
};

// The menus wear the skin's dark face, not the desktop's light one, with the
// chosen entry in the lists' selection colour.
TEST_F(WindowMenusTest, TheTrayAndWindowMenusWearTheSkinsFace) {
  Connect();
  const auto dark = [](QMenu& menu) {
    menu.ensurePolished();
    menu.adjustSize();
    const QColor face = menu.grab().toImage().pixelColor(menu.width() / 2, 2);
    return face.lightness() < 60;
  };
  EXPECT_TRUE(dark(TrayMenu()));
  std::optional<bool> windowMenuDark;
  QTimer::singleShot(0, window.get(), [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    windowMenuDark = dark(*menu);
    QMenu* sub = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->menu()) sub = action->menu();
    }
    if (sub && windowMenuDark) windowMenuDark = dark(*sub);  // the submenus take the face too
    menu->close();
  });
  Click(kIdMenu);
  EXPECT_EQ(windowMenuDark, std::optional<bool>(true));
}

TEST_F(WindowMenusTest, TheTrayMenuOffersTheProfilesTheKeyboardsCheckedAndSwitchesAsAClickWould) {
  vkbd::FactoryOptions options;
  options.activeProfile = 1;
  keyboard = vkbd::MakeMemoryKeyboard(options);
  Connect();
  QMenu& menu = TrayMenu();
  for (int command : {kTrayCommandOpen, kTrayCommandAbout, kTrayCommandExit}) EXPECT_NE(Entry(menu, command), nullptr);
  EXPECT_EQ(Checked(menu, kIdProfile1), false);
  EXPECT_EQ(Checked(menu, kIdProfile2), true);
  EXPECT_EQ(Checked(menu, kIdProfile3), false);
  EXPECT_EQ(Entry(menu, kIdProfile1)->text(), LangText("PROFILE_1", GetLanguageIndex()));

  ChooseInTray(kIdProfile3);
  Settle();
  EXPECT_EQ(keyboard->Model().Snapshot().info[10], 2);
  EXPECT_TRUE(Button(kIdProfile3)->IsSelected());
  EXPECT_FALSE(Button(kIdProfile2)->IsSelected());
  EXPECT_EQ(Checked(TrayMenu(), kIdProfile3), true);
  EXPECT_EQ(Checked(TrayMenu(), kIdProfile2), false);

  // Edits not applied yet are asked about as the button asks; answered No they are
  // read back from the keyboard and the switch goes on.
  AssignCapsToCtrl(2);
  ASSERT_TRUE(session->HasPendingEdits());
  prompts.answer = false;
  ChooseInTray(kIdProfile1);
  ASSERT_EVENTUALLY(keyboard->Model().Snapshot().info[10] == 0 && !window->Busy(), kWaitMs);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_FALSE(session->HasPendingEdits());
  EXPECT_TRUE(Button(kIdProfile1)->IsSelected());
}

TEST_F(WindowMenusTest, WithoutAKeyboardTheProfileEntriesAreThereButNoneIsChosenOrEnabled) {
  keyboard->Unplug();
  MakeWindow();
  QMenu& menu = TrayMenu();
  for (int command : {kIdProfile1, kIdProfile2, kIdProfile3}) {
    QAction* entry = Entry(menu, command);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(entry->isChecked());
  }
}

TEST_F(WindowMenusTest, StartWithTheDesktopWritesAndRemovesTheUsersEntryFromBothMenus) {
  Connect();
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), false);
  ChooseInTray(kCmdAutostart);
  ASSERT_TRUE(fs::exists(UserEntry()));
  EXPECT_EQ(EntryValue("Exec"), GetAppPaths().modulePath + " /Start");
  EXPECT_EQ(EntryValue("Hidden"), "<none>");
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), true);

  ChooseInWindowMenu(kCmdAutostart);
  EXPECT_FALSE(fs::exists(UserEntry()));
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), false);
  EXPECT_TRUE(prompts.messages.empty());

  // With the package's system-wide entry, off is an entry of the user's that hides it.
  fs::create_directories(home_ / "xdg" / "autostart");
  tarvolin::test::WriteFile(home_ / "xdg" / "autostart" / "tarvolin.desktop",
                            "[Desktop Entry]\nType=Application\nExec=tarvolin /Start\n");
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), true);
  ChooseInWindowMenu(kCmdAutostart);
  EXPECT_EQ(EntryValue("Hidden"), "true");
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), false);
}

TEST_F(WindowMenusTest, AnAutostartEntryThatCannotBeWrittenSaysWhereAndChangesNothing) {
  Connect();
  // The config folder is a file: no autostart folder can be made below it.
  fs::create_directories(home_.path());
  tarvolin::test::WriteFile(home_ / "config", "not a folder");
  ChooseInTray(kCmdAutostart);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"AUTOSTART_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(QString::fromStdString(UserEntry().string()))) << prompts.texts[0].toStdString();
  EXPECT_EQ(tarvolin::test::ReadFile(home_ / "config"), "not a folder");
  EXPECT_EQ(Checked(TrayMenu(), kCmdAutostart), false);
}

TEST_F(WindowMenusTest, TheLanguageChangesAtOnceEverywhereAndIsKept) {
  std::optional<SettingsKey> key = OpenSettingsKey(GetAppPaths());
  ASSERT_TRUE(key);
  UseLanguageSettingsKey(&key);
  SetLanguageId(1033);
  Connect();
  window->OpenAbout();
  ASSERT_TRUE(window->About());
  EXPECT_EQ(Checked(TrayMenu(), kCmdLanguageFirst + 0), true);
  EXPECT_EQ(Checked(TrayMenu(), kCmdLanguageFirst + 1), false);

  ChooseInTray(kCmdLanguageFirst + 1);
  EXPECT_EQ(GetLanguageIndex(), 1);
  EXPECT_EQ(key->QueryDword(kLanguageValueName), 2052u);
  // The window, its buttons, the tray, the open about box and the menus, without a restart.
  EXPECT_EQ(window->windowTitle(), LangText("MAIN_CAPTION", 1));
  EXPECT_EQ(Button(kIdApply)->accessibleName(), LangText("PROFILE_APPLY", 1));
  EXPECT_EQ(Button(kIdProfile1)->accessibleName(), LangText("PROFILE_1", 1));
  EXPECT_EQ(window->Tray().Tooltip(), LangText("KEYBOARD_TRAY_DESC", 1));
  EXPECT_EQ(window->About()->windowTitle(), LangText("LANG_ABOUT_TITLE", 1));
  QMenu& menu = TrayMenu();
  EXPECT_EQ(Entry(menu, kTrayCommandOpen)->text(), LangText("MENU_11", 1));
  EXPECT_EQ(Entry(menu, kCmdAutostart)->text(), LangText("MENU_AUTOSTART", 1));
  EXPECT_EQ(Checked(menu, kCmdLanguageFirst + 1), true);
  EXPECT_NE(LangText("MAIN_CAPTION", 1), LangText("MAIN_CAPTION", 0));

  // Back through the window's menu.
  ChooseInWindowMenu(kCmdLanguageFirst + 0);
  EXPECT_EQ(key->QueryDword(kLanguageValueName), 1033u);
  EXPECT_EQ(window->windowTitle(), LangText("MAIN_CAPTION", 0));
  EXPECT_EQ(Button(kIdApply)->accessibleName(), LangText("PROFILE_APPLY", 0));
  EXPECT_EQ(window->About()->windowTitle(), LangText("LANG_ABOUT_TITLE", 0));
  window->About()->close();
}

TEST_F(WindowMenusTest, TheGlobeSaysItIsTheHomepageAndWhereItLeads) {
  MakeWindow();
  const QString tip = Button(kIdWebLink)->TooltipText();
  EXPECT_TRUE(tip.startsWith(LangText("MAIN_HOMEPAGE_PROMPT", GetLanguageIndex()))) << tip.toStdString();
  const QString target = WebLinkTarget(window->WebLink(0), GetLanguageIndex()).toDisplayString();
  EXPECT_FALSE(target.isEmpty());
  EXPECT_TRUE(tip.contains(target)) << tip.toStdString();
}

}  // namespace
}  // namespace tarvolin::ui::test
