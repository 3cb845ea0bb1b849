// Undo and redo in the main window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, and the two
// entries at the top of the menu button's menu, which say what they would undo
// or redo. Key and macro entries change the view at once; lighting and report-rate
// entries are written to the keyboard by a request of their own.
#include <QMenu>
#include <QToolTip>

#include "core/app/edit_history_label.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/main_window.h"

namespace tarvolin::ui {

namespace {

constexpr int kHistoryNoteMs = 8000;  // how long the note at the menu button stays

bool Mentions(const SessionResult& result, const char* key) {
  for (const SessionWords& w : result.words) {
    if (w.key == key) return true;
  }
  return false;
}

}  // namespace

bool MainWindow::StepHistory(bool undo) {
  // A request still runs: its result comes first (an Apply takes the edits as they were asked).
  if (!session_ || busy_ != 0) return false;
  const KeyboardSession::StepOutcome outcome = undo ? session_->Undo() : session_->Redo();
  switch (outcome.status) {
    case KeyboardSession::StepStatus::kNothing: return false;
    case KeyboardSession::StepStatus::kRefused: SayResult(outcome.result); return false;
    case KeyboardSession::StepStatus::kQueued: Request(outcome.result.request); return false;
    case KeyboardSession::StepStatus::kDone: ShowView(); return true;
  }
  return false;
}

void MainWindow::AddHistoryEntries(QMenu& menu, int languageIndex) {
  using namespace history_text;
  const KeyboardSession::HistoryLabels labels = session_->NextHistoryLabels(languageIndex);
  const auto add = [&](bool can, const char* key, const char* none, const std::string& label, int command) {
    const QString text = can ? Q(FormatWithString(LoadLangText(key, languageIndex), label)) : LangText(none, languageIndex);
    QAction* action = actions_->Action(command);
    action->setText(text);
    action->setEnabled(can && busy_ == 0);
    menu.addAction(action);
  };
  if (labels.canUndo || labels.canRedo) historyCleared_ = false;
  add(labels.canUndo, kUndo, historyCleared_ ? kUndoCleared : kUndoNone, labels.undo, kCmdUndo);
  add(labels.canRedo, kRedo, kRedoNone, labels.redo, kCmdRedo);
}

void MainWindow::NoteHistoryCleared(const SessionResult& result) {
  if (!result.Ok() || !Mentions(result, session_text::kHistoryCleared)) return;
  historyCleared_ = true;
  // The jobs that say all their words say this too; after a replug or a reload,
  // whose success is otherwise silent, a note at the menu button says it without
  // a question to answer. The greyed undo entry keeps saying it.
  const bool silent = result.job == SessionJob::kKeyboardBack || result.job == SessionJob::kReload;
  CPngButton* menu = buttons_[kIdMenu];
  if (!silent || !isVisible() || !menu) return;
  const QString note = LangText(session_text::kHistoryCleared, GetLanguageIndex());
  QToolTip::showText(menu->mapToGlobal(menu->rect().bottomLeft()), note, menu, QRect(), kHistoryNoteMs);
}

}  // namespace tarvolin::ui
