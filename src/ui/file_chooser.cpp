/*
 * Turns a FileQuestion into one modal QFileDialog and gives back the chosen path, or nullopt when
 * the user cancels; opening and saving share the same steps and differ in the accept mode.
 */
#include "ui/file_chooser.h"

#include <QDir>
#include <QFileDialog>

namespace tarvolin::ui {

namespace {

std::optional<QString> Ask(QWidget* owner, const FileQuestion& question, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, QString(), question.startPath, question.filter);
  dialog.setAcceptMode(mode);
  // Saving must accept a name that does not exist yet; opening must not.
  dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (!question.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(question.defaultSuffix);
  if (question.executablesOnly) {
    // Qt's own dialog: a platform dialog would ignore the filter.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // AllDirs keeps folders listed whatever the name filter, and NoDot hides "." but leaves ".."
    // for going up.
    dialog.setFilter(QDir::AllDirs | QDir::Files | QDir::Executable | QDir::NoDot);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

std::optional<QString> FileChooser::OpenFile(QWidget* owner, const FileQuestion& question) {
  return Ask(owner, question, QFileDialog::AcceptOpen);
}

std::optional<QString> FileChooser::SaveFile(QWidget* owner, const FileQuestion& question) {
  return Ask(owner, question, QFileDialog::AcceptSave);
}

}  // namespace tarvolin::ui
