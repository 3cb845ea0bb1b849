// The main window's file menu commands driven by control id on the offscreen
// platform, against the in-process virtual keyboard: JSON import and export said
// in words with the backup's name, import into the selected profile, copy of a
// profile, the factory reset behind its question, and the key sheet saved and
// printed.
#include <QFile>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/platform/atomic_file.h"
#include "ui/main_window/key_cap_button.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

constexpr KeyCode kCtrlAssigned = kLeftCtrl;

std::string Text(const std::filesystem::path& path) { return ReadWholeFile(path.string()).value_or(""); }

int PdfPages(const std::filesystem::path& path) {
  const std::string pdf = Text(path);
  int pages = 0;
  for (auto at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

class MainWindowFiles : public WindowTest {
 protected:
  // What the keyboard holds for Caps Lock in `profile`, read again by the session.
  KeyAssignment CapsIn(int profile) {
    const int views = window->ViewsShown();
    EXPECT_NE(session->Reload(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->ViewsShown() > views; }, kWaitMs));
    return session->Key(profile, KeyRowOf(kCapsLock));
  }
  void Run(int command) {
    window->Command(command);
    Settle();
  }
  QString LastText() const { return prompts.texts.empty() ? QString() : prompts.texts.back(); }
};

TEST_F(MainWindowFiles, JsonExportAndImportSayWhatTheyDidAndNameTheBackup) {
  Connect();
  AssignCapsToCtrl(0);
  const auto file = dir.path() / "keys.json";
  prompts.file = QString::fromStdString(file.string());
  Run(kCmdExport);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_EXPORT_DONE"});
  EXPECT_TRUE(LastText().contains(prompts.file));
  EXPECT_EQ(prompts.savedKinds, std::vector<Prompts::FileKind>{Prompts::FileKind::kConfiguration});
  EXPECT_NE(Text(file).find("\"tarvolin-profile\""), std::string::npos);

  // Edits dropped (answered No), then the file brings Caps Lock back.
  prompts.answer = false;
  Run(kCmdImport);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_IMPORT_PENDING"});
  ASSERT_EQ(prompts.messages.back(), "SESSION_IMPORT_DONE");
  EXPECT_TRUE(LastText().contains(prompts.file));
  EXPECT_TRUE(LastText().contains(QStringLiteral(".backup-"))) << LastText().toStdString();
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_EQ(CapsIn(0).value, kCtrlAssigned);

  // A refused file says the reason 'doc check' gives, and nothing changes.
  const auto bad = dir.path() / "bad.json";
  std::ofstream(bad) << R"({"format": "tarvolin-profile", "version": 1, "profiles": [{"keys": {"Kez": "key:B"}}, {"keys": {}}, {"keys": {}}], "macros": []})";
  prompts.file = QString::fromStdString(bad.string());
  Run(kCmdImport);
  ASSERT_EQ(prompts.messages.back(), "SESSION_IMPORT_FAILED");
  EXPECT_TRUE(LastText().contains(QStringLiteral("unknown key"))) << LastText().toStdString();
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
}

TEST_F(MainWindowFiles, ImportIntoTheSelectedProfileAndCopyToAnotherLeaveTheRest) {
  Connect();
  AssignCapsToCtrl(0);
  const auto file = dir.path() / "one.tvl";
  prompts.file = QString::fromStdString(file.string());
  Run(kCmdExport);
  prompts.answer = false;  // the edit is not applied: the switch reads the keyboard again
  Click(kIdProfile2);
  Settle();
  ASSERT_EQ(session->ActiveProfile(), 1);
  ASSERT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());

  // The file's profile 1 (index 0) into the selected profile 2 (index 1).
  prompts.messages.clear();
  Run(kCmdImportProfile + 0);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_IMPORT_PROFILE_DONE"});
  EXPECT_TRUE(LastText().contains(QStringLiteral(".backup-")));
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_EQ(CapsIn(1).value, kCtrlAssigned);
  EXPECT_EQ(CapsIn(0).type, 0);
  EXPECT_EQ(CapsIn(2).type, 0);

  // Copy asks first; No changes nothing.
  prompts.questions.clear();
  prompts.answer = false;
  Run(kCmdCopyProfile + 2);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_COPY_PROFILE"});
  EXPECT_EQ(CapsIn(2).type, 0);
  prompts.answer = true;
  Run(kCmdCopyProfile + 2);
  ASSERT_EQ(prompts.messages.back(), "SESSION_COPY_PROFILE_DONE");
  EXPECT_TRUE(LastText().contains(QStringLiteral("3")));
  EXPECT_EQ(CapsIn(2).value, kCtrlAssigned);
  EXPECT_EQ(CapsIn(0).type, 0);
  // The selected profile onto itself is no command.
  const auto said = prompts.messages.size();
  Run(kCmdCopyProfile + 1);
  EXPECT_EQ(prompts.messages.size(), said);
}

// The update dialog's backup and boot requests go through the window: each is
// answered, a backup's success and every failure said in words.
TEST_F(MainWindowFiles, ASubDialogsRequestIsAnsweredAndSaid) {
  Connect();
  std::vector<bool> answers;
  const auto answered = [&answers](bool ok) { answers.push_back(ok); };
  const auto backup = dir.path() / "all.json";
  window->RequestFor(session->Backup(backup.string()), true, answered);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 1; }, kWaitMs));
  EXPECT_TRUE(answers[0]);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_BACKUP_DONE"});
  EXPECT_TRUE(LastText().contains(QString::fromStdString(backup.string())));
  EXPECT_NE(Text(backup).find("\"tarvolin-backup\""), std::string::npos);

  const auto nowhere = dir.path() / "missing" / "all.json";
  window->RequestFor(session->Backup(nowhere.string()), true, answered);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, kWaitMs));
  EXPECT_FALSE(answers[1]);
  EXPECT_EQ(prompts.messages.back(), "SESSION_BACKUP_FAILED");

  // A request the stopping session did not take is answered at once.
  window->RequestFor(0, true, answered);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_FALSE(answers[2]);
  EXPECT_EQ(prompts.messages.size(), 2u);
}

TEST_F(MainWindowFiles, FactoryResetAsksThenKeepsABackupAndSaysItsName) {
  Connect();
  AssignCapsToCtrl(0);
  Click(kIdApply);
  Settle();
  ASSERT_EQ(CapsIn(0).value, kCtrlAssigned);
  prompts.answer = false;
  Run(kCmdFactoryReset);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_FACTORY_RESET"});
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(CapsIn(0).value, kCtrlAssigned);

  prompts.answer = true;
  Run(kCmdFactoryReset);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_RESET_DONE"});
  const QString text = LastText();
  const auto at = text.indexOf(QStringLiteral(".backup-"));
  ASSERT_GE(at, 0) << text.toStdString();
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_EQ(CapsIn(0).type, 0);
}

TEST_F(MainWindowFiles, KeySheetSavedAsPdfOrSvgAndPrintedOnePagePerProfile) {
  Connect();
  AssignCapsToCtrl(0);
  const auto pdf = dir.path() / "sheet.pdf";
  prompts.file = QString::fromStdString(pdf.string());
  Run(kCmdSaveSheet);
  EXPECT_EQ(prompts.savedKinds, std::vector<Prompts::FileKind>{Prompts::FileKind::kKeySheet});
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_SHEET_DONE"});
  EXPECT_TRUE(LastText().contains(prompts.file));
  EXPECT_EQ(PdfPages(pdf), 3);
  const auto svg = dir.path() / "sheet.svg";
  prompts.file = QString::fromStdString(svg.string());
  Run(kCmdSaveSheet);
  EXPECT_NE(Text(svg).find("<svg"), std::string::npos);

  // The print dialog cancelled: nothing. Answered with a PDF printer: three pages.
  prompts.messages.clear();
  Run(kCmdPrintSheet);
  EXPECT_TRUE(prompts.messages.empty());
  const auto printed = dir.path() / "printed.pdf";
  prompts.printFile = QString::fromStdString(printed.string());
  Run(kCmdPrintSheet);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SHEET_PRINT_DONE"});
  EXPECT_EQ(PdfPages(printed), 3);
}

TEST_F(MainWindowFiles, FileDialogsOfferBothKindsByNameAndStartWhereTheLastFileWasChosen) {
  const FileQuestion config = QuestionOf(Prompts::FileKind::kConfiguration);
  EXPECT_TRUE(config.filter.startsWith(QStringLiteral("Tarvolin profiles (*.tvl);;"))) << config.filter.toStdString();
  EXPECT_TRUE(config.filter.contains(QStringLiteral("(JSON) (*.json)"))) << config.filter.toStdString();
  EXPECT_EQ(config.defaultSuffix, QStringLiteral("tvl"));
  const FileQuestion sheet = QuestionOf(Prompts::FileKind::kKeySheet);
  EXPECT_TRUE(sheet.filter.contains(QStringLiteral("(*.pdf)")) && sheet.filter.contains(QStringLiteral("(*.svg)")));
  EXPECT_EQ(sheet.defaultSuffix, QStringLiteral("pdf"));

  // The folder of the last file chosen, while it exists; else the documents folder.
  const auto folder = dir.path() / "chosen";
  std::filesystem::create_directories(folder);
  RememberFileFolder(QString::fromStdString((folder / "keys.json").string()));
  EXPECT_EQ(QuestionOf(Prompts::FileKind::kKeySheet).startPath, QString::fromStdString(folder.string()));
  std::filesystem::remove(folder);
  EXPECT_EQ(QuestionOf(Prompts::FileKind::kConfiguration).startPath,
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

}  // namespace
}  // namespace tarvolin::ui::test
