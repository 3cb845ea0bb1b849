#pragma once
// The modal questions the windows ask: message boxes with an OK button, Yes/No
// questions (No the default button), Apply/Discard/Cancel questions about
// changes not applied yet (Cancel the default), all in the skinned message box, and the
// open and save dialogs of configuration files. Tests install a scripted set
// instead of the real boxes.
#include <QString>

#include <string_view>

#include "ui/dialogs/file_chooser.h"
#include "ui/dialogs/skin_message_box.h"

class QPrinter;
class QWidget;

namespace tarvolin::ui {

class Prompts {
 public:
  virtual ~Prompts() = default;
  // `key` names the language text (for tests); `text` is what is shown.
  virtual void Message(QWidget* owner, std::string_view key, const QString& text);
  virtual bool AskYesNo(QWidget* owner, std::string_view key, const QString& text);
  using Choice = SkinMessageBox::Choice;
  virtual Choice AskApplyDiscard(QWidget* owner, std::string_view key, const QString& text);
  // What a file dialog of the main window offers.
  enum class FileKind {
    kConfiguration,  // "*.tvl" or its JSON form "*.json"
    kKeySheet,       // "*.pdf" or "*.svg"
  };
  // A file to read or write; empty when the user cancels. The dialogs start in
  // the folder last used (or the documents folder), which they remember.
  virtual QString ChooseOpenFile(QWidget* owner);
  virtual QString ChooseSaveFile(QWidget* owner, FileKind kind = FileKind::kConfiguration);
  // The desktop's print dialog set up `printer`; false when the user cancels.
  virtual bool SetUpPrinter(QWidget* owner, QPrinter& printer);
};

// The question the file dialogs of `kind` ask: the start folder (the one last
// remembered, else the user's documents folder), the described filters and the
// default extension.
FileQuestion QuestionOf(Prompts::FileKind kind);
// Remembers the folder of a chosen file for the next dialog.
void RememberFileFolder(const QString& chosen);

// The boxes every window uses unless a test installed its own.
Prompts& ActivePrompts();
void InstallPrompts(Prompts* prompts);  // nullptr: the real boxes again

}  // namespace tarvolin::ui
