// The update dialog against the virtual keyboard: the checks before the keyboard
// is switched to its boot loader, the updater started after the boot command,
// and the backup of the working document.
#include <gtest/gtest.h>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>

#include <chrono>
#include <memory>
#include <thread>

#include "core/common/hex.h"
#include "core/device/device_frame.h"
#include "dialogs/dialog_fixture.h"
#include "support/child_process.h"
#include "core/lang/language.h"
#include "ui/dialogs/update_dialog.h"

namespace tarvolin {
namespace {

using test::DialogTest;
using ui::UpdateDialog;

// Files are opened as an ordinary user on this thread while it lives, so that a
// read-only folder is read-only even when the tests run as root (a file-system
// user id other than 0 drops the override of permission bits).
class OrdinaryFileAccess {
 public:
  OrdinaryFileAccess() : was_(::geteuid() == 0 ? ::setfsuid(kNobody) : -1) {}
  ~OrdinaryFileAccess() {
    if (was_ >= 0) ::setfsuid(static_cast<uid_t>(was_));
  }

 private:
  static constexpr uid_t kNobody = 65534;
  int was_;
};

class UpdateDialogTest : public DialogTest {
 protected:
  std::unique_ptr<UpdateDialog> Open() {
    auto d = std::make_unique<UpdateDialog>(ui::UpdateDialogContext{*link, events, paths, files, [] { return 0; }});
    d->Initialise();
    d->show();
    return d;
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

TEST_F(UpdateDialogTest, AnUnpluggedKeyboardCannotEnterItsBootLoader) {
  ConnectTraced();
  events.answer = true;  // yes to the question before the boot loader
  auto d = Open();
  const auto updater = WriteUpdater(0755);
  Choose(*d, updater);
  keyboard->Unplug();
  Click(*d, ui::kIdUpdateStart);
  EXPECT_EQ(events.questions, (std::vector<std::string>{"UPDATE_BOOT_PROMPT"}));
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_NO_BOOT"}));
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
    auto d = std::make_unique<UpdateDialog>(
        ui::UpdateDialogContext{*link, events, paths, files, [language] { return language; }});
    d->Initialise();
    d->show();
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

TEST_F(UpdateDialogTest, BackupWritesTheWorkingDocument) {
  ConnectTraced();
  AssignWorking(0, 0x100, kAssignSingleKey, 0x030);
  auto d = Open();
  const auto path = dir / "backup.tvl";
  files.answers = {QString::fromStdString(path.string())};
  Click(*d, ui::kIdUpdateBackup);
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_BACKUP_OK"}));
  EXPECT_EQ(FileBytes(path.string()), WorkingBytes());
  const auto check = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "doc", "check", path.string()});
  EXPECT_EQ(check.exit, 0) << check.out << check.err;
  EXPECT_TRUE(SentReports().empty());
  EXPECT_TRUE(d->IsOpen());
}

TEST_F(UpdateDialogTest, BackupIntoAReadOnlyFolderFailsAndLeavesNoFile) {
  ConnectTraced();
  auto d = Open();
  const auto folder = dir / "read-only";
  std::filesystem::create_directories(folder);
  ::chmod(dir.path().c_str(), 0755);
  ::chmod(folder.c_str(), 0555);
  files.answers = {QString::fromStdString((folder / "backup.tvl").string())};
  {
    OrdinaryFileAccess ordinary;
    Click(*d, ui::kIdUpdateBackup);
  }
  EXPECT_EQ(events.messages, (std::vector<std::string>{"UPDATE_BACKUP_FAILED"}));
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  ::chmod(folder.c_str(), 0755);
}

}  // namespace
}  // namespace tarvolin
