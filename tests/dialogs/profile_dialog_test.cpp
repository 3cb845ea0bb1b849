// The profile manager: its rows, the tick of the active profile, Add, Load,
// Delete, Apply and OK. The switch itself is the main window's (tests/ui): here a
// recorder takes it and answers as the test says.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "core/app/app_settings.h"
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
  ui::ProfileDialogContext Context(int language = 0, std::function<void(int)> help = {}) {
    return {events,
            paths,
            files,
            [language] { return language; },
            std::move(help),
            [this] { return active; },
            [this](int profile, std::function<void(bool)> done) {
              switches.push_back(profile);
              answer = std::move(done);
            },
            [this](const std::string& path, std::function<void(bool)> done) {
              newFiles.push_back(path);
              answer = std::move(done);
            }};
  }
  std::unique_ptr<ProfileDialog> Open(int language = 0) {
    auto d = std::make_unique<ProfileDialog>(Context(language));
    d->Initialise();
    d->show();
    return d;
  }
  // The switch asked for last answers.
  void Answer(bool switched) {
    ASSERT_TRUE(answer);
    std::exchange(answer, {})(switched);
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

  int active = 0;             // the active profile the dialog is told
  std::vector<int> switches;  // the switches it asked for
  std::vector<std::string> newFiles;  // the new files it asked for
  std::function<void(bool)> answer;
};

// A profile manager never opened holds nothing to apply: otherwise every profile
// switch from the main window would ask about changes that do not exist.
TEST_F(ProfileDialogTest, NothingIsPendingBeforeTheFirstOpening) {
  Connect();
  ProfileDialog d(Context());
  EXPECT_FALSE(d.HasPendingChanges());
  EXPECT_FALSE(ApplyEnabled(d));
}

TEST_F(ProfileDialogTest, ThreeRowsOfTheProfileFileWithTheActiveOneTicked) {
  Connect();
  for (int profile : {0, 1, 2}) {
    SCOPED_TRACE(profile);
    active = profile;
    auto d = Open();
    ASSERT_EQ(d->List().topLevelItemCount(), 3);
    std::vector<bool> expected(3, false);
    expected[profile] = true;
    EXPECT_EQ(Ticks(*d), expected);
    // The profile file holds all three: each row is named by the profile it stands for.
    for (int r = 0; r < 3; ++r) {
      EXPECT_EQ(d->List().topLevelItem(r)->text(1), QString("Profile %1").arg(r + 1));
      EXPECT_EQ(d->List().topLevelItem(r)->text(2).toStdString(), paths.dataFolder);
    }
    EXPECT_FALSE(ApplyEnabled(*d));
    EXPECT_TRUE(d->IsOpen());
  }
}

TEST_F(ProfileDialogTest, WithoutAKeyboardNoRowIsTicked) {
  active = -1;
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
  Connect();
  ASSERT_EQ(SaveDocument(ProfilePath(), true), 1);
  active = 1;
  auto d = Open();
  for (int n = 3; n > 0; --n) {
    SelectRow(*d, n - 1);
    Click(*d, ui::kIdProfileDelete);
  }
  ASSERT_EQ(d->List().topLevelItemCount(), 0);
  EXPECT_TRUE(ApplyEnabled(*d));
  Click(*d, ui::kIdProfileApply);
  EXPECT_EQ(Setting("PROFILE00"), "0");
  EXPECT_TRUE(switches.empty());
  EXPECT_FALSE(ApplyEnabled(*d));
  // Deleting takes rows off the list only.
  EXPECT_TRUE(std::filesystem::exists(ProfilePath()));
}

// OK waits for the keyboard's answer with OK and Apply off, and closes only
// when the keyboard switched; a failed switch (said by the switch itself) leaves
// the dialog open with Apply lit for another try.
TEST_F(ProfileDialogTest, OkSwitchesAsAProfileButtonAndClosesOnlyWhenTheKeyboardDid) {
  for (const bool switched : {true, false}) {
    SCOPED_TRACE(switched);
    Connect();
    switches.clear();
    auto d = Open();
    d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(d->HasPendingChanges());
    Click(*d, ui::kIdOk);
    EXPECT_EQ(switches, std::vector<int>{1});
    EXPECT_TRUE(d->IsOpen());
    EXPECT_FALSE(Control(*d, ui::kIdOk)->isEnabled());
    EXPECT_FALSE(ApplyEnabled(*d));
    Answer(switched);
    EXPECT_EQ(d->IsOpen(), !switched);
    EXPECT_EQ(d->HasPendingChanges(), !switched);
    EXPECT_TRUE(Control(*d, ui::kIdOk)->isEnabled());
    EXPECT_TRUE(events.messages.empty());
    // Each row names the profile file itself (it has no extension).
    const std::string listed = ProfilePath();
    EXPECT_EQ(Setting("PROFILE00"), "3");
    for (const char* name : {"PROFILE01", "PROFILE02", "PROFILE03"}) EXPECT_EQ(Setting(name), listed);
  }
}

// Nothing to switch: the active profile ticked, or none.
TEST_F(ProfileDialogTest, TheActiveRowAppliedStoresTheListAndSwitchesNothing) {
  Connect();
  active = 2;
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "more.tvl").string())};
  Click(*d, ui::kIdProfileLoad);
  Click(*d, ui::kIdOk);
  EXPECT_TRUE(switches.empty());
  EXPECT_FALSE(d->IsOpen());
  EXPECT_EQ(Setting("PROFILE00"), "4");
}

TEST_F(ProfileDialogTest, ARowBeyondTheHardwareProfilesCannotBeTickedAndChangesNothingOnTheKeyboard) {
  // The keyboard has three profiles; a listed file's row number is no profile.
  Connect();
  active = 2;
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "fourth.tvl").string())};
  Click(*d, ui::kIdProfileLoad);
  QTreeWidgetItem* fourth = d->List().topLevelItem(3);
  EXPECT_FALSE(fourth->flags() & Qt::ItemIsUserCheckable);
  EXPECT_FALSE(fourth->data(0, Qt::CheckStateRole).isValid());
  fourth->setCheckState(0, Qt::Checked);  // as a click on where its box would be
  EXPECT_EQ(Ticks(*d), (std::vector<bool>{false, false, true, false}));
  Click(*d, ui::kIdProfileApply);
  EXPECT_TRUE(switches.empty());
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
  EXPECT_EQ(d->List().topLevelItem(0)->text(1), "Profile 1");
  EXPECT_EQ(d->List().topLevelItem(1)->text(1), "Profile 2");
  EXPECT_TRUE(d->HasPendingChanges());
}

// The list applied is the list the next start shows, less the files gone since,
// and its names follow the language.
TEST_F(ProfileDialogTest, TheAppliedListOutlivesTheProgramWithoutFilesThatAreGone) {
  Connect();
  ASSERT_EQ(SaveDocument(ProfilePath(), true), 1);
  const auto a = dir / "a.tvl", b = dir / "b.tvl";
  for (const auto& f : {a, b}) std::ofstream(f) << "x";
  {
    auto d = Open();
    files.answers = {QString::fromStdString(a.string()), QString::fromStdString(b.string())};
    Click(*d, ui::kIdProfileLoad);
    Click(*d, ui::kIdProfileLoad);
    Click(*d, ui::kIdProfileApply);
  }
  std::filesystem::remove(b);
  auto d = Open(1);
  std::vector<QString> names;
  for (int r = 0; r < d->List().topLevelItemCount(); ++r) names.push_back(d->List().topLevelItem(r)->text(1));
  ASSERT_EQ(names, (std::vector<QString>{"配置 1", "配置 2", "配置 3", "a"}));
  EXPECT_EQ(d->List().topLevelItem(3)->text(2).toStdString(), dir.path().string() + "/");
}

TEST_F(ProfileDialogTest, ASettingsFileThatCannotBeWrittenIsSaidAndTheKeyboardKeepsItsProfile) {
  Connect();
  auto d = Open();
  d->List().topLevelItem(1)->setCheckState(0, Qt::Checked);
  // The settings file is a folder: no value can be written into it.
  const auto settings = std::filesystem::path(paths.configFolder) / "tarvolin" / "Tarvolin_Morlent.ini";
  std::filesystem::create_directories(settings);
  Click(*d, ui::kIdProfileApply);
  std::filesystem::remove(settings);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"PROFILE_DLG_SAVE_FAILED"}));
  EXPECT_TRUE(switches.empty());
  EXPECT_TRUE(d->HasPendingChanges());  // still to be applied
}

TEST_F(ProfileDialogTest, ANeverOpenedManagerHasNothingPending) {
  Connect();
  ProfileDialog d(Context());
  EXPECT_FALSE(d.HasPendingChanges());
  EXPECT_FALSE(Control(d, ui::kIdProfileApply)->isEnabled());
}

TEST_F(ProfileDialogTest, TheHelpKeyOpensHelpInTheDialogsLanguage) {
  Connect();
  std::vector<int> helped;
  ProfileDialog d(Context(1, [&](int language) { helped.push_back(language); }));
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

TEST_F(ProfileDialogTest, AddAsksForANewFileAndListsItOnceItIsWritten) {
  Connect();
  auto d = Open();
  const std::string path = (dir / "mine.tvl").string();
  files.answers = {QString::fromStdString(path)};
  Click(*d, ui::kIdProfileAdd);
  ASSERT_EQ(files.asked.size(), 1u);
  EXPECT_EQ(files.asked[0].startPath.toStdString(), paths.dataFolder + LoadLangText("PROFILE_NEW", 0));
  EXPECT_EQ(files.asked[0].defaultSuffix, "tvl");
  EXPECT_EQ(newFiles, std::vector<std::string>{path});
  EXPECT_EQ(d->List().topLevelItemCount(), 3);  // not before the file is there
  Answer(true);
  ASSERT_EQ(d->List().topLevelItemCount(), 4);
  EXPECT_EQ(d->List().topLevelItem(3)->text(1), "mine");
  EXPECT_EQ(d->List().topLevelItem(3)->text(2).toStdString(), dir.path().string() + "/");
  EXPECT_TRUE(d->HasPendingChanges());
}

TEST_F(ProfileDialogTest, AddOfAFileThatWasNotWrittenListsNothing) {
  Connect();
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "no-such-folder" / "mine.tvl").string())};
  Click(*d, ui::kIdProfileAdd);
  Answer(false);
  EXPECT_TRUE(events.messages.empty());  // said by the request, with the reason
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
  EXPECT_TRUE(d->CloseIfOpen(ui::CloseMode::kAsk));
  EXPECT_FALSE(d->IsOpen());
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(switches.empty());
  EXPECT_EQ(Setting("PROFILE00"), "(none)");
  EXPECT_TRUE(d->CloseIfOpen(ui::CloseMode::kForce));  // closed already: nothing to do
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
