/*
 * Shows the program's message boxes and file choosers through one replaceable object. Callers get
 * it from ActivePrompts; InstallPrompts puts another in its place, and a null pointer brings the
 * built-in one back.
 */
#include "ui/prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace tarvolin::ui {

namespace {

// The filter "(*.tvl)|*.tvl|(*.*)|*.*" of the configuration files.
const QString kFilter = QStringLiteral("(*.tvl) (*.tvl);;(*.*) (*)");

Prompts& RealPrompts() {
  static Prompts prompts;
  return prompts;
}

Prompts* installed = nullptr;

}  // namespace

void Prompts::Message(QWidget* owner, std::string_view /*key*/, const QString& text) {
  QMessageBox::information(owner, QString(), text, QMessageBox::Ok);
}

bool Prompts::AskYesNo(QWidget* owner, std::string_view /*key*/, const QString& text) {
  // Only a click on Yes gives true: closing the box counts as No, which is also the default
  // button.
  return QMessageBox::question(owner, QString(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
         QMessageBox::Yes;
}

QString Prompts::ChooseOpenFile(QWidget* owner) {
  return QFileDialog::getOpenFileName(owner, QString(), QString(), kFilter);
}

QString Prompts::ChooseSaveFile(QWidget* owner) {
  // A dialog object is used because the static call takes no default suffix: "layout" typed here
  // comes back as "layout.tvl". Cancelling gives an empty string.
  QFileDialog dialog(owner, QString(), QString(), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(QStringLiteral("tvl"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

Prompts& ActivePrompts() { return installed ? *installed : RealPrompts(); }

// Only the pointer is kept, so the object must stay alive until another one or null is installed.
void InstallPrompts(Prompts* prompts) { installed = prompts; }

}  // namespace tarvolin::ui
