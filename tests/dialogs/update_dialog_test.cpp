// The update dialog against the virtual keyboard: the checks before the keyboard
// is switched to its boot loader, the updater started only once the boot request
// answered, and the backup request; the requests are answered by the test, as the
// main window's session would answer them later.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLabel>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "core/common/hex.h"
#include "core/device/device_frame.h"
#include "core/device/protocol.h"
#include "dialogs/dialog_fixture.h"
#include "support/child_process.h"
#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/dialogs/update_dialog.h"

namespace tarvolin {
namespace {

using test::DialogTest;
using ui::UpdateDialog;

class UpdateDialogTest : public DialogTest {
 protected:
  std::unique_ptr<UpdateDialog> Open(int language = 0) {
    auto d = std::make_unique<UpdateDialog>(ui::UpdateDialogContext{
        events, paths, files, [language] { return language; },
        [this](const std::string& path, std::function<void(bool)> done) {
          backups.push_back(path);
          answer = std::move(done);
        },
        [this](std::function<void(bool)> done) {
          ++boots;
          answer = std::move(done);
        }});
    d->Initialise();
    d->show();
    return d;
  }
  // The boot request answered as the session does: the keyboard switched, or not.
  void AnswerBoot(bool enter) {
    ASSERT_TRUE(answer);
    if (enter) {
      ASSERT_EQ(DevEnterBoot(*link), DEV_OK);
    }
    std::exchange(answer, {})(enter);
  }
  bool ButtonsEnabled(UpdateDialog& d) {
    for (int id : {ui::kIdUpdateStart, ui::kIdUpdateCancel, ui::kIdUpdateOpen, ui::kIdUpdateBackup}) {
      if (!Control(d, id)->isEnabled()) return false;
    }
    return true;
  }
  void Choose(UpdateDialog& d, const std::filesystem::path& path) {
    files.answers = {QString::fromStdString(path.string())};
    Click(d, ui::kIdUpdateOpen);
    ASSERT_EQ(d.UpdaterPath().toStdString(), path.string());
  }
  // A shell script that notes how it was started: its argument count and folder,
  // and a copy of the trace as it stood at its start.
  std::filesystem::path WriteUpdater(mode_t mode) {
    const auto script = dir / "Package" / "updater";
    std::filesystem::create_directories(script.parent_path());
    test::WriteFile(script, "#!/bin/sh\ncp '" + Trace() + "' '" + (dir / "trace-at-start").string() +
                                "'\nprintf '%s\\n%s\\n' \"$#\" \"$(pwd)\" > '" + (dir / "started.tmp").string() +
                                "'\nmv '" + (dir / "started.tmp").string() + "' '" + (dir / "started").string() +
                                "'\n");
    ::chmod(script.c_str(), mode);
    return script;
  }
  bool WaitForStart() {
    for (int i = 0; i < 1000 && !std::filesystem::exists(dir / "started"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return std::filesystem::exists(dir / "started");
  }
  bool InBootLoader() { return keyboard->Model().InBootLoader(); }
  static std::string BootReport() { return ToHex(MakeBootFrame().bytes); }

  std::vector<std::string> backups;  // the paths of the backup requests
  int boots = 0;                     // boot requests
  std::function<void(bool)> answer;  // the open request's answer
};

TEST_F(UpdateDialogTest, WithoutAProgramNothingIsSent) {
  ConnectTraced();
  auto d = Open();
  Click(*d, ui::kIdUpdateStart);  // nothing chosen
  std::filesystem::create_directories(dir / "a-folder");
  Choose(*d, dir / "gone");
  Click(*d, ui::kIdUpdateStart);
  Choose(*d, dir / "a-folder");
  Click(*d, ui::kIdUpdateStart);
  EXPECT_EQ(events.messages, (std::vector<std::string>(3, "UPDATE_NO_FILE")));
  EXPECT_TRUE(events.questions.empty());  // nothing to ask about without a program
  EXPECT_TRUE(SentReports().empty());
  EXPECT_FALSE(InBootLoader());
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(d->UpdaterPath().toStdString(), (dir / "a-folder").string());  // kept for another try
}

TEST_F(UpdateDialogTest, AProgramThatCannotRunLeavesTheKeyboardAsItWas) {
  ConnectTraced();
  auto d = Open();
  Choose(*d, WriteUpdater(0644));
  Click(*d, ui::kIdUpdateStart);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_CANNOT_RUN"}));
  EXPECT_TRUE(events.questions.empty());
  EXPECT_TRUE(SentReports().empty());
  EXPECT_FALSE(InBootLoader());
  EXPECT_TRUE(d->UpdaterPath().isEmpty());
  EXPECT_TRUE(d->IsOpen());
  EXPECT_FALSE(std::filesystem::exists(dir / "started"));
}

TEST_F(UpdateDialogTest, ABootRequestThatFailsStartsNothingAndTheDialogStaysForAnotherTry) {
  ConnectTraced();
  events.answer = true;  // yes to the question before the boot loader
  auto d = Open();
  const auto updater = WriteUpdater(0755);
  Choose(*d, updater);
  Click(*d, ui::kIdUpdateStart);
  EXPECT_EQ(events.questions, (std::vector<std::string>{"UPDATE_BOOT_PROMPT"}));
  EXPECT_EQ(boots, 1);
  EXPECT_FALSE(ButtonsEnabled(*d));  // waiting for the answer
  AnswerBoot(false);
  EXPECT_TRUE(events.messages.empty());  // the request says its failure itself
  EXPECT_TRUE(ButtonsEnabled(*d));
  EXPECT_EQ(d->UpdaterPath().toStdString(), updater.string());
  EXPECT_TRUE(d->IsOpen());
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(dir / "started"));
}

TEST_F(UpdateDialogTest, TheUpdaterStartsAfterTheBootCommandWithoutArguments) {
  ConnectTraced();
  events.answer = true;  // yes to the question before the boot loader
  auto d = Open();
  const auto updater = WriteUpdater(0755);
  Choose(*d, updater);
  Click(*d, ui::kIdUpdateStart);
  // Nothing starts before the keyboard answered.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(dir / "started"));
  EXPECT_TRUE(d->IsOpen());
  AnswerBoot(true);
  ASSERT_TRUE(WaitForStart());
  EXPECT_EQ(events.questions, (std::vector<std::string>{"UPDATE_BOOT_PROMPT"}));
  EXPECT_TRUE(events.messages.empty());
  EXPECT_EQ(SentReports(), (std::vector<std::string>{BootReport()}));
  // The trace the program found at its start already held the boot command.
  EXPECT_NE(test::ReadFile(dir / "trace-at-start").find("OUT " + BootReport()), std::string::npos);
  EXPECT_EQ(test::ReadFile(dir / "started"), "0\n" + updater.parent_path().string() + "\n");
  EXPECT_TRUE(InBootLoader());
  EXPECT_FALSE(d->IsOpen());
  EXPECT_TRUE(d->UpdaterPath().isEmpty());
}

TEST_F(UpdateDialogTest, AnUpdaterThatFailsToStartInTheBootLoaderSaysHowToBringTheKeyboardBack) {
  ConnectTraced();
  events.answer = true;  // yes to the question before the boot loader
  auto d = Open();
  // Runnable by its permissions, but no program the system can start.
  const auto updater = dir / "Package" / "updater";
  std::filesystem::create_directories(updater.parent_path());
  test::WriteFile(updater, std::string("\x01\x02not a program\n"));
  ::chmod(updater.c_str(), 0755);
  Choose(*d, updater);
  Click(*d, ui::kIdUpdateStart);
  AnswerBoot(true);
  EXPECT_TRUE(InBootLoader());
  EXPECT_EQ(SentReports(), (std::vector<std::string>{BootReport()}));
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_BOOT_NO_UPDATER"}));
  EXPECT_TRUE(d->IsOpen());
  EXPECT_TRUE(d->UpdaterPath().isEmpty());
}

TEST_F(UpdateDialogTest, AnsweringNoToTheQuestionLeavesTheKeyboardTypingAndTheDialogAsItWas) {
  ConnectTraced();
  auto d = Open();
  const auto updater = WriteUpdater(0755);
  Choose(*d, updater);
  events.answer = false;
  Click(*d, ui::kIdUpdateStart);
  EXPECT_EQ(events.questions, (std::vector<std::string>{"UPDATE_BOOT_PROMPT"}));
  EXPECT_TRUE(events.messages.empty());
  EXPECT_EQ(boots, 0);
  EXPECT_TRUE(SentReports().empty());
  EXPECT_FALSE(InBootLoader());
  EXPECT_TRUE(d->IsOpen());
  EXPECT_EQ(d->UpdaterPath().toStdString(), updater.string());  // kept for when the user is ready
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(std::filesystem::exists(dir / "started"));
}

TEST_F(UpdateDialogTest, ALineOfTextSaysWhatTheDialogIsForInEachLanguage) {
  ConnectTraced();
  for (int language : {0, 1}) {
    auto d = Open(language);
    auto* line = Control<QLabel>(*d, ui::kIdUpdateExplain);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), LoadLangText("UPDATE_DLG_EXPLAIN", language));
    EXPECT_NE(line->text().toStdString(), kMissingText);
    EXPECT_TRUE(line->isVisible());
    // Inside the window, clear of the path field and the buttons.
    EXPECT_TRUE(d->rect().contains(line->geometry())) << language;
    EXPECT_FALSE(line->geometry().intersects(Control<QLabel>(*d, ui::kIdUpdatePath)->geometry()));
    EXPECT_FALSE(line->geometry().intersects(Control(*d, ui::kIdUpdateStart)->geometry()));
    // The whole text fits its place.
    EXPECT_LE(line->heightForWidth(line->width()), line->height()) << language;
    Click(*d, ui::kIdUpdateCancel);
    EXPECT_FALSE(d->IsOpen());
    EXPECT_FALSE(d->isVisible());
  }
}

TEST_F(UpdateDialogTest, TheChosenProgramSurvivesReopeningUntilCancelUpdate) {
  ConnectTraced();
  auto d = Open();
  EXPECT_EQ(files.asked.size(), 0u);
  const auto updater = WriteUpdater(0755);
  Choose(*d, updater);
  EXPECT_EQ(files.asked[0].startPath.toStdString(), paths.packageFolder);
  EXPECT_TRUE(files.asked[0].executablesOnly);
  d->reject();
  d->Initialise();
  EXPECT_EQ(d->UpdaterPath().toStdString(), updater.string());
  EXPECT_EQ(Control<QLabel>(*d, ui::kIdUpdatePath)->toolTip().toStdString(), updater.string());
  Click(*d, ui::kIdUpdateCancel);
  EXPECT_FALSE(d->IsOpen());
  EXPECT_TRUE(d->UpdaterPath().isEmpty());
  EXPECT_TRUE(SentReports().empty());
}

TEST_F(UpdateDialogTest, BackupAsksForAJsonFileAndWaitsForTheKeyboard) {
  ConnectTraced();
  auto d = Open();
  const auto path = dir / "backup.json";
  files.answers = {QString::fromStdString(path.string())};
  Click(*d, ui::kIdUpdateBackup);
  EXPECT_EQ(files.asked.back().defaultSuffix.toStdString(), "json");
  EXPECT_TRUE(files.asked.back().filter.startsWith(ui::LangText("FILTER_BACKUP_JSON", 0) + " (*.json)"));
  EXPECT_EQ(backups, std::vector<std::string>{path.string()});
  EXPECT_FALSE(ButtonsEnabled(*d));
  std::exchange(answer, {})(true);
  EXPECT_TRUE(ButtonsEnabled(*d));
  EXPECT_TRUE(events.messages.empty());  // said by the request, with the file's name
  EXPECT_TRUE(d->IsOpen());
  EXPECT_TRUE(SentReports().empty());
}

// The kinds of configuration file are told apart by their names, so a backup
// named otherwise would not go back.
TEST_F(UpdateDialogTest, ABackupNamedOtherThanJsonIsRefusedBeforeTheKeyboardIsAsked) {
  ConnectTraced();
  auto d = Open();
  files.answers = {QString::fromStdString((dir / "backup.tvl").string())};
  Click(*d, ui::kIdUpdateBackup);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_BACKUP_JSON_ONLY"}));
  EXPECT_TRUE(backups.empty());
  EXPECT_TRUE(ButtonsEnabled(*d));
}

}  // namespace
}  // namespace tarvolin
