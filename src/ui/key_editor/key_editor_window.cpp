/*
 * Joins the main window to the one key editor it owns. Calls from the main window go down to the
 * editor, and the editor's edits, undo steps and questions come back through the host interface
 * implemented here. The assignments, their lock and the history come from the main window, so both
 * windows work on one copy. Help and message boxes get the editor as their parent.
 */
#include "ui/key_editor/key_editor_window.h"


#include "core/document/document_keys.h"
#include "core/lang/language.h"
#include "core/platform/app_paths.h"
#include "ui/common/help.h"
#include "ui/dialogs/browser_open.h"
#include "ui/main_window/key_cap_button.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/prompts.h"

namespace tarvolin::ui {

// The editor receives *this as its host while editor_ is still null, so its constructor must not
// call back into host methods that use editor_.
KeyEditorWindow::KeyEditorWindow(MainWindow& main) : main_(main) {
  const AppPaths& paths = GetAppPaths();
  editor_ = std::make_unique<KeyEditor>(QString::fromStdString(paths.compositeSkinFile),
                                        QString::fromStdString(paths.skinsFolder), main.EditStage(), main.EditStageMutex(),
                                        *this, GetLanguageIndex(), &main);
}

KeyEditorWindow::~KeyEditorWindow() = default;

void KeyEditorWindow::Open(int slot, int controlId, bool macroFlag) {
  KeyEditorTarget target;
  target.index = slot;
  target.button = controlId;
  target.macroMode = macroFlag;
  // The rectangle is in screen coordinates; a control without a button leaves buttonRect at its
  // default.
  if (QWidget* button = main_.KeyButtonOf(controlId)) {
    target.buttonRect = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
  }
  editor_->SetLanguage(GetLanguageIndex());
  editor_->Open(target);
}

// An open KeyEditor other than this one counts as not open here.
bool KeyEditorWindow::IsOpen() const { return KeyEditor::OpenEditor() == editor_.get(); }

bool KeyEditorWindow::CloseIfOpen(CloseMode mode) {
  // True means no editor of ours stands in the way, so an editor that is already closed succeeds
  // too; only RequestClose can answer false.
  if (!IsOpen()) return true;
  if (mode == CloseMode::kAsk) return editor_->RequestClose();
  editor_->reject();
  return true;
}

void KeyEditorWindow::KeyboardAway(bool away) { editor_->SetKeyboardAway(away); }

void KeyEditorWindow::LanguageChanged(int languageIndex) { editor_->SetLanguage(languageIndex); }

int KeyEditorWindow::ActiveTable() const { return ViewTableOf(main_.ActiveProfile()); }

// The editor works on the main window's copy of the session's view.
void KeyEditorWindow::KeyAssignmentsChanged() { main_.StageEdited(); }

// One history for both windows: the main window's.
bool KeyEditorWindow::StepHistory(bool undo) { return main_.StepHistory(undo); }

void KeyEditorWindow::OpenHelp() {
  const int language = GetLanguageIndex();
  OpenInBrowser(editor_.get(), HelpPageUrl(language), language);
}

void KeyEditorWindow::ShowMessage(const char* key, const QString& text) {
  ActivePrompts().Message(editor_.get(), key, text);
}

bool KeyEditorWindow::AskYesNo(const char* key, const QString& text) {
  return ActivePrompts().AskYesNo(editor_.get(), key, text);
}

}  // namespace tarvolin::ui

namespace tarvolin::ui {

KeyEditorHost::CloseAnswer KeyEditorWindow::AskApplyDiscard(const char* key, const QString& text) {
  switch (ActivePrompts().AskApplyDiscard(editor_.get(), key, text)) {
    case Prompts::Choice::kApply: return CloseAnswer::kApply;
    case Prompts::Choice::kDiscard: return CloseAnswer::kDiscard;
    // Cancel shares the final return with any unlisted answer, so nothing is applied or discarded
    // without a clear choice.
    case Prompts::Choice::kCancel: break;
  }
  return CloseAnswer::kCancel;
}

}  // namespace tarvolin::ui
