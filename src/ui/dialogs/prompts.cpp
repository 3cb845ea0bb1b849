#include "ui/dialogs/prompts.h"

#include "core/lang/language.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/dialogs/skin_message_box.h"

namespace tarvolin::ui {

namespace {

// The main window's import and export: configuration files, from the dialog's own
// starting folder.
FileQuestion ConfigFileQuestion() {
  return FileQuestion{QString(), ConfigFileFilter(GetLanguageIndex()), QStringLiteral("tvl")};
}

Prompts& RealPrompts() {
  static Prompts prompts;
  return prompts;
}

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
  return FileChooser().OpenFile(owner, ConfigFileQuestion()).value_or(QString());
}

QString Prompts::ChooseSaveFile(QWidget* owner) {
  return FileChooser().SaveFile(owner, ConfigFileQuestion()).value_or(QString());
}

Prompts& ActivePrompts() { return installed ? *installed : RealPrompts(); }

void InstallPrompts(Prompts* prompts) { installed = prompts; }

}  // namespace tarvolin::ui
