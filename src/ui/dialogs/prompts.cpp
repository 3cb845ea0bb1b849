/*
 * Answers the windows' modal questions with real boxes and dialogs, behind virtual methods that a
 * test can replace. ActivePrompts picks the installed set if there is one, else a built-in set. A
 * file choice runs from StartFolder through QuestionOf and FileChooser to Remembered, which stores
 * the chosen folder, so the next StartFolder begins there.
 */
#include "ui/dialogs/prompts.h"

#include <QFileInfo>
#include <QPrintDialog>
#include <QStandardPaths>

#include <optional>

#include "core/app/app_settings.h"
#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dialogs/skin_message_box.h"

namespace tarvolin::ui {

namespace {

constexpr const char* kLastFolderEntry = "LastFileFolder";

// The folder the last file was chosen in, or the user's documents folder.
QString StartFolder() {
  const QString last = Q(GetProfileString(kProfilesSection, kLastFolderEntry));
  // The stored folder may have been deleted or renamed since, so it counts only while it is still
  // a directory.
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString Remembered(const std::optional<QString>& chosen) {
  // A cancelled dialog gives an empty string and leaves the remembered folder as it was.
  if (!chosen) return {};
  RememberFileFolder(*chosen);
  return *chosen;
}

}  // namespace

void RememberFileFolder(const QString& chosen) {
  // The file name is cut off and the file need not exist: /home/u/new.tvl stores /home/u.
  WriteProfileString(kProfilesSection, kLastFolderEntry, QFileInfo(chosen).absolutePath().toStdString());
}

FileQuestion QuestionOf(Prompts::FileKind kind) {
  const int language = GetLanguageIndex();
  // Any kind but kKeySheet gets the configuration filters, so a new FileKind needs its own branch
  // here.
  if (kind == Prompts::FileKind::kKeySheet) {
    return {StartFolder(), DescribedFilter({{"FILTER_SHEET_PDF", "pdf"}, {"FILTER_SHEET_SVG", "svg"}}, language),
            QStringLiteral("pdf")};
  }
  return {StartFolder(), DescribedFilter({{"FILTER_PROFILE_TVL", "tvl"}, {"FILTER_PROFILE_JSON", "json"}}, language),
          QStringLiteral("tvl")};
}

namespace {

Prompts& RealPrompts() {
  static Prompts prompts;
  return prompts;
}

// Not owned: whoever installs a set keeps it alive until InstallPrompts(nullptr) or another set
// replaces it.
Prompts* installed = nullptr;

}  // namespace

void Prompts::Message(QWidget* owner, std::string_view /*key*/, const QString& text) {
  SkinMessageBox box(SkinMessageBox::Kind::kMessage, text, GetLanguageIndex(), owner);
  box.exec();
}

bool Prompts::AskYesNo(QWidget* owner, std::string_view /*key*/, const QString& text) {
  SkinMessageBox box(SkinMessageBox::Kind::kQuestion, text, GetLanguageIndex(), owner);
  box.exec();
  return box.Yes();
}

Prompts::Choice Prompts::AskApplyDiscard(QWidget* owner, std::string_view /*key*/, const QString& text) {
  SkinMessageBox box(SkinMessageBox::Kind::kApplyDiscardCancel, text, GetLanguageIndex(), owner);
  box.exec();
  return box.Chosen();
}

QString Prompts::ChooseOpenFile(QWidget* owner) {
  return Remembered(FileChooser().OpenFile(owner, QuestionOf(FileKind::kConfiguration)));
}

QString Prompts::ChooseSaveFile(QWidget* owner, FileKind kind) {
  return Remembered(FileChooser().SaveFile(owner, QuestionOf(kind)));
}

bool Prompts::SetUpPrinter(QWidget* owner, QPrinter& printer) {
  QPrintDialog dialog(&printer, owner);
  return dialog.exec() == QDialog::Accepted;
}

Prompts& ActivePrompts() { return installed ? *installed : RealPrompts(); }

void InstallPrompts(Prompts* prompts) { installed = prompts; }

}  // namespace tarvolin::ui
