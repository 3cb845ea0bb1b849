// The profile manager against the virtual keyboard: its rows, the tick of the
// active profile, Add, Load, Delete, Apply and OK.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

#include <memory>

#include "core/app/app_settings.h"
#include "core/device/connection.h"
#include "core/device/device_info.h"
#include "core/document/document_file.h"
#include "core/lang/language.h"
#include "dialogs/dialog_fixture.h"
#include "support/child_process.h"
#include "ui/dialogs/profile_dialog.h"

namespace tarvolin {
namespace {

using test::DialogTest;
using ui::ProfileDialog;

class ProfileDialogTest : public DialogTest {
 protected:
  std::unique_ptr<ProfileDialog> Open(int language = 0) {
    auto d = std::make_unique<ProfileDialog>(
        ui::ProfileDialogContext{*link, events, host, paths, files, [language] { return language; }, {},
                                 [this] { return host.pending; }});
    d->Initialise();
    d->show();
    return d;
  }
  static std::vector<bool> Ticks(ProfileDialog& d) {
    std::vector<bool> ticks;
    for (int r = 0; r < d.List().topLevelItemCount(); ++r)
      ticks.push_back(d.List().topLevelItem(r)->checkState(0) == Qt::Checked);
    return ticks;
  }
  static bool ApplyEnabled(ProfileDialog& d) { return Control(d, ui::kIdProfileApply)->isEnabled(); }
  static void SelectRow(ProfileDialog& d, int row) {
    d.List().clearSelection();
    d.List().topLevelItem(row)->setSelected(true);
  }
  static std::string Setting(const char* name) { return GetProfileString(kProfilesSection, name, "(none)"); }
  int KeyboardProfile() { return Memory().info[kInfoActiveProfileOffset]; }
};

// A profile manager never opened holds nothing to apply: otherwise every profile
// switch from the main window would ask about changes that do not exist.
TEST_F(ProfileDialogTest, NothingIsPendingBeforeTheFirstOpening) {
  Connect();
  ProfileDialog d(ui::ProfileDialogContext{*link, events, host, paths, files, [] { return 0; }, {}});
  EXPECT_FALSE(d.HasPendingChanges());
  EXPECT_FALSE(ApplyEnabled(d));
}

TEST_F(ProfileDialogTest, ThreeRowsOfTheProfileFileWithTheActiveOneTicked) {
  for (int active : {0, 1, 2}) {
    SCOPED_TRACE(active);
    vkbd::FactoryOptions options;
    options.activeProfile = active;
    Connect(options);
    auto d = Open();
    ASSERT_EQ(d->List().topLevelItemCount(), 3);
    std::vector<bool> expected(3, false);
    expected[active] = true;
    EXPECT_EQ(Ticks(*d), expected);
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(d->List().topLevelItem(r)->text(1), "$Profile0");
      EXPECT_EQ(d->List().topLevelItem(r)->text(2).toStdString(), paths.dataFolder);
    }
    EXPECT_FALSE(ApplyEnabled(*d));
    EXPECT_TRUE(d->IsOpen());
  }
}

TEST_F(ProfileDialogTest, WithoutAKeyboardNoRowIsTicked) {
  Connect();
  keyboard->Unplug();
  OnConnectionChanged(*link, events, false);
  auto d = Open();
  EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, false, false}));
}

TEST_F(ProfileDialogTest, ColumnsAndCaptionsComeFromTheLanguageFile) {
  Connect();
  const struct {
    int language;
    std::vector<QString> columns;
    QString add, ok;
  } cases[] = {{0, {"Active", "Name", "Folder"}, "Add", "OK"}, {1, {"激活", "名称", "路径"}, "添加", "确定"}};
  for (const auto& c : cases) {
    auto d = Open(c.language);
    for (int col = 0; col < 3; ++col) EXPECT_EQ(d->List().headerItem()->text(col), c.columns[col]);
    EXPECT_EQ(d->List().header()->sectionSize(0), 60);
    EXPECT_EQ(d->List().header()->sectionSize(1), 120);
    EXPECT_EQ(Control(*d, ui::kIdProfileAdd)->text(), c.add);
    EXPECT_EQ(Control(*d, ui::kIdOk)->text(), c.ok);
  }
}

TEST_F(ProfileDialogTest, DeletingEveryRowAndApplyingListsNothingAndKeepsTheActiveProfile) {
  vkbd::FactoryOptions options;
  options.activeProfile = 1;
  Connect(options);
  auto d = Open();
  for (int n = 3; n > 0; --n) {
    SelectRow(*d, n - 1);
    Click(*d, ui::kIdProfileDelete);
  }
  ASSERT_EQ(d->List().topLevelItemCount(), 0);
  EXPECT_TRUE(ApplyEnabled(*d));
  ClearFrames();
  Click(*d, ui::kIdProfileApply);
  EXPECT_EQ(Setting("PROFILE00"), "0");
  EXPECT_EQ(KeyboardProfile(), 1);
  EXPECT_EQ(FramesOf(kCmdWriteInfo), 0u);
  EXPECT_FALSE(ApplyEnabled(*d));
  EXPECT_GE(host.menus, 1);
  // Deleting takes rows off the list only.
  EXPECT_TRUE(std::filesystem::exists(ProfilePath()));
}

TEST_F(ProfileDialogTest, TickingTheSecondRowAndOkSwitchesTheKeyboardAndReloadsTheDocument) {
  Connect();
  AssignWorking(0, KeyRowOf(0x01E), kAssignSingleKey, 0x030);  // an edit not applied
  host.pending = true;
  auto d = Open();
  d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
  EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(d->HasPendingChanges());
  Click(*d, ui::kIdOk);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(KeyboardProfile(), 1);
  EXPECT_EQ(GetActiveProfile(*link), 1);
  // The working document is the keyboard's again, as the profile file holds it.
  EXPECT_EQ(WorkingBytes(), FileBytes(ProfilePath()));
  {
    std::scoped_lock lock(DocumentLock());
    EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(0x01E))->type, kAssignDefault);
  }
  EXPECT_FALSE(host.pending);
  EXPECT_GE(host.menus, 1);
  // Each row names the profile file itself (it has no extension).
  const std::string listed = ProfilePath();
  EXPECT_EQ(Setting("PROFILE00"), "3");
  for (const char* name : {"PROFILE01", "PROFILE02", "PROFILE03"}) EXPECT_EQ(Setting(name), listed);
}

TEST_F(ProfileDialogTest, ARowBeyondTheHardwareProfilesCannotBeTickedAndChangesNothingOnTheKeyboard) {
  // The keyboard has three profiles; a listed file's row number is no profile.
  vkbd::FactoryOptions options;
  options.activeProfile = 2;
  Connect(options);
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "fourth.tvl").string())};
  Click(*d, ui::kIdProfileLoad);
  QTreeWidgetItem* fourth = d->List().topLevelItem(3);
  EXPECT_FALSE(fourth->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(fourth->data(0, Qt::CheckStateRole).isValid());
  fourth->setCheckState(0, Qt::Checked);  // as a click on where its box would be
  EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, false, true, false}));
  ClearFrames();
  Click(*d, ui::kIdProfileApply);
  EXPECT_EQ(KeyboardProfile(), 2);
  EXPECT_TRUE(events.messages.empty());
  EXPECT_EQ(Setting("PROFILE00"), "4");
  EXPECT_EQ(Setting("PROFILE04"), dir.path().string() + "/fourth.tvl");
  // Deleting the first row moves the fourth up among the profiles: it gets its box.
  SelectRow(*d, 0);
  Click(*d, ui::kIdProfileDelete);
  EXPECT_TRUE(d->List().topLevelItem(2)->flags() & Qt::ItemIsUserCheckable);
}

TEST_F(ProfileDialogTest, ALoadedFileIsListedUnderItsOwnName) {
  Connect();
  auto d = Open();
  const struct {
    std::string file;
    QString title;
  } cases[] = {{"backup.cfg", "backup"}, {"no-extension", "no-extension"}, {"two.dots.tvl", "two.dots"}};
  for (const auto& c : cases) {
    files.answers.push_back(QString::fromStdString((dir / c.file).string()));
    Click(*d, ui::kIdProfileLoad);
    EXPECT_EQ(d->List().topLevelItem(d->List().topLevelItemCount() - 1)->text(1), c.title);
  }
  Click(*d, ui::kIdProfileApply);
  EXPECT_EQ(Setting("PROFILE00"), "6");
  EXPECT_EQ(Setting("PROFILE04"), (dir / "backup.cfg").string());
  EXPECT_EQ(Setting("PROFILE05"), (dir / "no-extension").string());
  EXPECT_EQ(Setting("PROFILE06"), (dir / "two.dots.tvl").string());
}

TEST_F(ProfileDialogTest, DeleteRemovesEverySelectedRow) {
  Connect();
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "a.tvl").string()), QString::fromStdString((dir / "b.tvl").string())};
  Click(*d, ui::kIdProfileLoad);
  Click(*d, ui::kIdProfileLoad);
  d->List().clearSelection();
  for (int r : {1, 3, 4}) d->List().topLevelItem(r)->setSelected(true);
  Click(*d, ui::kIdProfileDelete);
  ASSERT_EQ(d->List().topLevelItemCount(), 2);
  EXPECT_EQ(d->List().topLevelItem(0)->text(1), "$Profile0");
  EXPECT_EQ(d->List().topLevelItem(1)->text(1), "$Profile0");
  EXPECT_TRUE(d->HasPendingChanges());
}

TEST_F(ProfileDialogTest, ASettingsFileThatCannotBeWrittenIsSaidAndTheKeyboardKeepsItsProfile) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
  // The settings file is a folder: no value can be written into it.
  const auto settings = std::filesystem::path(paths.configFolder) / "tarvolin" / "Tarvolin_Morlent.ini";
  std::filesystem::create_directories(settings);
  ClearFrames();
  Click(*d, ui::kIdProfileApply);
  std::filesystem::remove(settings);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"PROFILE_DLG_SAVE_FAILED"}));
  EXPECT_EQ(KeyboardProfile(), 0);
  EXPECT_EQ(FramesOf(kCmdWriteInfo), 0u);
  EXPECT_TRUE(d->HasPendingChanges());  // still to be applied
}

TEST_F(ProfileDialogTest, AProfileTheKeyboardRefusesIsSaid) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
  keyboard->Unplug();
  Click(*d, ui::kIdProfileApply);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"PROFILE_DLG_SWITCH_FAILED"}));
  EXPECT_TRUE(d->HasPendingChanges());
  // OK closes only what it could apply.
  Click(*d, ui::kIdOk);
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(events.messages.size(), 2u);
}

TEST_F(ProfileDialogTest, ANeverOpenedManagerHasNothingPending) {
  Connect();
  ProfileDialog d(ui::ProfileDialogContext{*link, events, host, paths, files, [] { return 0; }, {}, {}});
  EXPECT_FALSE(d.HasPendingChanges());
  EXPECT_FALSE(Control(d, ui::kIdProfileApply)->isEnabled());
}

TEST_F(ProfileDialogTest, TheHelpKeyOpensHelpInTheDialogsLanguage) {
  Connect();
  std::vector<int> helped;
  ProfileDialog d(ui::ProfileDialogContext{*link, events, host, paths, files, [] { return 1; },
                                           [&](int language) { helped.push_back(language); }, {}});
  d.Initialise();
  d.show();
  QTest::keyClick(&d, Qt::Key_F1);
  EXPECT_EQ(helped, (std::vector<int>{1}));
}

TEST_F(ProfileDialogTest, AProfileSwitchWhileOpenTicksTheNewRow) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(2)->setCheckState(0, Qt::Checked);
  ASSERT_TRUE(d->HasPendingChanges());
  d->Select(1);
  EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(d->HasPendingChanges());
}

TEST_F(ProfileDialogTest, AddWritesANewConfigurationFileAndListsIt) {
  Connect();
  auto d = Open();
  const std::string path = (dir / "mine.tvl").string();
  files.answers = {QString::fromStdString(path)};
  Click(*d, ui::kIdProfileAdd);
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].startPath.toStdString(), paths.dataFolder + LoadLangText("PROFILE_NEW", 0));
  EXPECT_EQ(files.asked[0].defaultSuffix, "tvl");
  ASSERT_EQ(std::filesystem::file_size(path), kBaseBlockSize);
  ASSERT_EQ(d->List().topLevelItemCount(), 4);
  EXPECT_EQ(d->List().topLevelItem(3)->text(1), "mine");
  EXPECT_EQ(d->List().topLevelItem(3)->text(2).toStdString(), dir.path().string() + "/");
  EXPECT_TRUE(d->HasPendingChanges());
  const auto check = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "doc", "check", path});
  EXPECT_EQ(check.exit, 0) << check.out << check.err;
}

TEST_F(ProfileDialogTest, AddOfAFileThatCannotBeWrittenSaysSoAndListsNothing) {
  Connect();
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "no-such-folder" / "mine.tvl").string())};
  Click(*d, ui::kIdProfileAdd);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"PROFILE_DLG_ADD_FAILED"}));
  EXPECT_EQ(d->List().topLevelItemCount(), 3);
  EXPECT_FALSE(d->HasPendingChanges());
}

TEST_F(ProfileDialogTest, LoadListsTheChosenFileWithoutReadingIt) {
  Connect();
  auto d = Open();
  files.answers = {std::nullopt, QString::fromStdString((dir / "elsewhere.tvl").string())};
  Click(*d, ui::kIdProfileLoad);  // cancelled
  EXPECT_EQ(d->List().topLevelItemCount(), 3);
  EXPECT_FALSE(d->HasPendingChanges());
  Click(*d, ui::kIdProfileLoad);
  ASSERT_EQ(d->List().topLevelItemCount(), 4);
  EXPECT_EQ(d->List().topLevelItem(3)->text(1), "elsewhere");
  EXPECT_EQ(files.asked[1].startPath.toStdString(), paths.dataFolder);
  EXPECT_TRUE(d->HasPendingChanges());
}

TEST_F(ProfileDialogTest, CloseIfOpenClosesAsCancelWithoutApplying) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(2)->setCheckState(0, Qt::Checked);
  ClearFrames();
  EXPECT_TRUE(d->CloseIfOpen(ui::CloseMode::kAsk));
  EXPECT_FALSE(d->IsOpen());
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(Setting("PROFILE00"), "(none)");
  EXPECT_TRUE(d->CloseIfOpen(ui::CloseMode::kForce));  // closed already: nothing to do
}

}  // namespace
}  // namespace tarvolin

namespace tarvolin {
namespace {

class ProfileDialogPendingTest : public ProfileDialogTest {};

// The main window's own changes not applied yet meet OK and Apply as they meet
// the profile buttons: the same question, Yes applies them first, No drops them.
TEST_F(ProfileDialogPendingTest, OkAndApplyAskAboutTheMainWindowsChanges) {
  const struct {
    const char* name;
    int button;
    bool yes;
  } cases[] = {{"OK, Yes", ui::kIdOk, true}, {"OK, No", ui::kIdOk, false}, {"Apply, Yes", ui::kIdProfileApply, true},
               {"Apply, No", ui::kIdProfileApply, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Connect();
    ASSERT_EQ(SaveDocument(ProfilePath(), true), 1);  // the profile file Apply saves into
    AssignWorking(0, KeyRowOf(0x01E), kAssignSingleKey, 0x030);
    host.pending = true;
    events.questions.clear();
    events.answer = c.yes;
    const auto page = Memory().pages[0];
    auto d = Open();
    d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
    Click(*d, c.button);
    EXPECT_EQ(events.questions, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
    EXPECT_TRUE(events.messages.empty()) << events.messages.front();
    EXPECT_EQ(Memory().pages[0] != page, c.yes);  // the edit reached profile 0
    EXPECT_EQ(KeyboardProfile(), 1);
    EXPECT_FALSE(host.pending);
    d.reset();
  }
}

TEST_F(ProfileDialogPendingTest, WithoutChangesOfTheMainWindowNothingIsAsked) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(2)->setCheckState(0, Qt::Checked);
  Click(*d, ui::kIdOk);
  EXPECT_TRUE(events.questions.empty());
  EXPECT_EQ(KeyboardProfile(), 2);
}

TEST_F(ProfileDialogPendingTest, ChangesThatCannotBeAppliedAreKeptAndTheProfileStays) {
  Connect();
  AssignWorking(0, KeyRowOf(0x01E), kAssignSingleKey, 0x030);
  host.pending = true;
  events.answer = true;
  auto d = Open();
  d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
  AddFault("status:fe@1");
  Click(*d, ui::kIdOk);
  EXPECT_EQ(events.messages, std::vector<std::string>{"PROFILE_DLG_APPLY_EDITS_FAILED"});
  EXPECT_TRUE(d->IsOpen());
  EXPECT_TRUE(host.pending);
  EXPECT_EQ(KeyboardProfile(), 0);
  std::scoped_lock lock(DocumentLock());
  EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(0x01E))->type, kAssignSingleKey);
}

// The profile area's way to the application profiles: shown only when the
// program gives it somewhere to go.
TEST_F(ProfileDialogTest, TheApplicationsButtonOpensTheApplicationProfiles) {
  ConnectTraced();
  auto d = Open();
  EXPECT_FALSE(Control(*d, ui::kIdProfileAppRules)->isVisible());
  int opened = 0;
  d->SetAppRulesOpener([&opened] { ++opened; });
  EXPECT_TRUE(Control(*d, ui::kIdProfileAppRules)->isVisible());
  Click(*d, ui::kIdProfileAppRules);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace tarvolin
