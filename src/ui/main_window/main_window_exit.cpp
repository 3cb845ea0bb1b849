// Leaving the program: the exit sequence, and what it asks first (the open
// windows, then the changes not applied to the keyboard yet).
#include <QApplication>

#include "core/lang/language.h"
#include "ui/common/texts.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/prompts.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/tray_icon.h"

namespace tarvolin::ui {

void MainWindow::CloseSubDialogs(CloseMode mode) {
  if (profileManager_) profileManager_->CloseIfOpen(mode);
  CloseKeyEditorIfOpen(mode);
  if (updateDialog_) updateDialog_->CloseIfOpen(mode);
}

bool MainWindow::ExitSequence(CloseMode mode) {
  if (exited_) return true;
  if (exitAsking_) {
    // A request while the user is being asked: a forced one ends the questions
    // (the open box answers Cancel) and the exit that asked goes on without asking.
    if (mode == CloseMode::kForce) {
      forceExit_ = true;
      if (QWidget* box = QApplication::activeModalWidget()) box->close();
    }
    return false;
  }
  exitAsking_ = true;
  const bool agreed = AskToExit(mode);
  exitAsking_ = false;
  if (!agreed && !forceExit_) return false;
  hide();
  if (about_) about_->close();
  if (forceExit_) CloseSubDialogs(CloseMode::kForce);
  exited_ = true;
  if (hooks_.releaseInstance) hooks_.releaseInstance();
  tray_->Remove();
  DisableApply();
  // No core event may reach the window once it has let go of its pictures; the
  // session frees the documents when it ends.
  if (hooks_.endRun) hooks_.endRun();
  ReleaseSkin();
  return true;
}

bool MainWindow::AskToExit(CloseMode mode) {
  if (mode == CloseMode::kForce) forceExit_ = true;
  // The sub-dialogs first: what they apply becomes this window's pending changes.
  const CloseMode subMode = forceExit_ ? CloseMode::kForce : CloseMode::kAsk;
  if ((profileManager_ && !profileManager_->CloseIfOpen(subMode)) || !CloseKeyEditorIfOpen(subMode) ||
      (updateDialog_ && !updateDialog_->CloseIfOpen(subMode))) {
    // A refused exit leaves the program running in the tray.
    hide();
    return false;
  }
  if (forceExit_ || !pending_) return true;
  const int language = GetLanguageIndex();
  const auto choice = ActivePrompts().AskApplyDiscard(
      isVisible() ? this : nullptr, "MAIN_PROMPT_EXIT_PENDING", LangText("MAIN_PROMPT_EXIT_PENDING", language));
  if (forceExit_) return true;
  switch (choice) {
    case Prompts::Choice::kApply:
      // The exit goes on once the keyboard took the changes; a failed Apply is
      // said with its reasons and the program stays.
      Request(session_->Apply(), [this](const SessionResult&) { ExitSequence(CloseMode::kAsk); });
      return false;
    case Prompts::Choice::kDiscard: return true;
    case Prompts::Choice::kCancel: break;
  }
  return false;
}

}  // namespace tarvolin::ui
