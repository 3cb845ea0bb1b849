/*
 * Keeps the opened flag and the translated messages for the dialogs built on it: BeginOpening sets
 * the flag, done clears it, and CloseAsCancel acts only in between.
 */
#include "ui/dialogs/skinned_dialog.h"

#include "core/lang/language.h"

namespace tarvolin::ui {

SkinnedDialog::SkinnedDialog(const std::string& skinFile, const std::string& skinsFolder, CoreEvents& events,
                             std::function<int()> languageIndex, QWidget* parent)
    : CBaseDialog(QString::fromStdString(skinFile), QString::fromStdString(skinsFolder), parent),
      events_(events), languageIndex_(std::move(languageIndex)) {
  setModal(true);
}

void SkinnedDialog::BeginOpening() {
  opened_ = true;
  LoadSkin();
}

void SkinnedDialog::CloseAsCancel() {
  if (opened_) reject();
}

void SkinnedDialog::Say(std::string_view key) { events_.MessageBox(key, LoadLangText(key, Language())); }

bool SkinnedDialog::Ask(std::string_view key) { return events_.AskYesNo(key, LoadLangText(key, Language())); }

void SkinnedDialog::done(int result) {
  // Cleared before the base class finishes closing, so slots run by the finished signal already
  // see the dialog as not opened.
  opened_ = false;
  CBaseDialog::done(result);
}

}  // namespace tarvolin::ui
