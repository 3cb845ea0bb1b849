// The main window's work through the keyboard session: each request shows the
// busy picture and disables what would conflict with it until its result comes
// back; a failure is said in the skinned message box, in the user's language.
#include <QApplication>
#include <QMetaObject>

#include <algorithm>
#include <iterator>
#include <mutex>
#include <utility>

#include "core/keys/key_assignment.h"
#include "core/lang/language.h"
#include "ui/common/control_ids.h"
#include "ui/common/texts.h"
#include "ui/dialogs/prompts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/apply_progress_view.h"
#include "ui/main_window/main_controls.h"
#include "ui/main_window/main_window.h"

namespace tarvolin::ui {

namespace {

// What would write the keyboard or the documents while a request runs. Cancel,
// help, minimise, close and the keys stay: a key edit goes into the pending
// edits, which the session keeps apart from what a running job writes.
bool ConflictsWithWork(int id) {
  if (id == kIdApply || id == kIdOk || id == kIdDefault || id == kIdMenu || id == kIdProfiles) return true;
  for (const int p : kProfileButtons) {
    if (id == p) return true;
  }
  for (const int r : kReportButtons) {
    if (id == r) return true;
  }
  return false;
}

bool IsLightingJob(SessionJob job) {
  return job == SessionJob::kReadLighting || job == SessionJob::kEditLighting || job == SessionJob::kReportRate;
}

// The results after which the view holds something new.
bool ChangesView(SessionJob job) {
  switch (job) {
    case SessionJob::kKeyboardBack:
    case SessionJob::kReload:
    case SessionJob::kRefresh:
    case SessionJob::kApply:
    case SessionJob::kImport:
    case SessionJob::kImportProfile:
    case SessionJob::kCopyProfile:
    case SessionJob::kFactoryReset:
    case SessionJob::kSelectProfile:
    case SessionJob::kLoadDraft: return true;
    default: return false;
  }
}

}  // namespace

KeyboardSession::ResultHandler MainWindow::ResultReceiver() {
  // The session is destroyed before the window, so no result outlives it.
  return [this](const SessionResult& result) {
    QMetaObject::invokeMethod(this, [this, result] { OnResult(result); }, Qt::QueuedConnection);
  };
}

void MainWindow::Request(SessionRequestId id, std::function<void(const SessionResult&)> then,
                         std::function<void()> failed) {
  if (id == 0) {  // the session is stopping
    if (failed) failed();
    return;
  }
  then_ = std::move(then);
  failed_ = std::move(failed);
  SetBusy(id);
}

void MainWindow::RequestFor(SessionRequestId id, bool sayDone, std::function<void(bool ok)> done) {
  if (id == 0) {
    done(false);
    return;
  }
  subRequests_[id] = {sayDone, std::move(done)};
}

void MainWindow::RefreshOnActivation() {
  // Not before the first read has come back, nor while a request runs, a read is
  // on its way, or an editor or dialog works on what the window shows.
  if (!initialised_ || exited_ || viewsShown_ == 0 || busy_ != 0 || refresh_ != 0 || !session_->Connected() ||
      KeyEditorOpen() || QApplication::activeModalWidget()) {
    return;
  }
  if (lastRefresh_.isValid() && lastRefresh_.elapsed() < kRefreshGapMs) return;
  lastRefresh_.start();
  refresh_ = session_->Refresh();
}

void MainWindow::SetBusy(SessionRequestId id) {
  busy_ = id;
  if (id != 0) {
    progress_->Start();
  } else {
    progress_->Stop();
  }
  RefreshCommandStates();
}

bool MainWindow::CommandAllowed(int id) const {
  if (busy_ != 0) return false;
  // Apply is lit only while edits are pending; a profile (a button, or its entry
  // in the tray) is chosen only on a keyboard that is there.
  if (id == kIdApply) return pending_;
  if (std::find(std::begin(kProfileButtons), std::end(kProfileButtons), id) != std::end(kProfileButtons)) {
    return session_ && session_->Connected();
  }
  return true;
}

void MainWindow::RefreshCommandStates() {
  for (const auto& entry : buttons_) {
    if (ConflictsWithWork(entry.first)) actions_->SetEnabled(entry.first, CommandAllowed(entry.first));
  }
}

void MainWindow::OnResult(const SessionResult& result) {
  if (Early([this, result] { OnResult(result); })) return;
  if (stopDraft_ != 0) {
    // Ending: only the draft's result counts, whatever became of it.
    if (result.request == stopDraft_) ExitSequence(CloseMode::kForce);
    return;
  }
  std::function<void(const SessionResult&)> then;
  std::function<void()> failed;
  if (result.request != 0 && result.request == busy_) {
    then = std::exchange(then_, {});
    failed = std::exchange(failed_, {});
    SetBusy(0);
  }
  if (exited_) return;
  const bool first = viewsShown_ == 0;
  if (ChangesView(result.job)) {
    ShowView();
    if (result.Ok()) lastRefresh_.start();  // what the keyboard holds was just seen
  }
  if (first && result.job == SessionJob::kKeyboardBack && result.Ok()) OfferDraft();
  // A cancel is the user's own choice: nothing to tell. Nor is the read of a
  // keyboard that went away again meanwhile (it stops answering before the
  // presence watch sees it go): the next plug reads it anew.
  const bool goneAgain = result.job == SessionJob::kKeyboardBack &&
                         (result.code == SessionCode::kNoReply || result.code == SessionCode::kWriteFailed ||
                          !session_->Connected());
  // Nor does a look the window took on its own when it came to the front.
  const bool look = result.job == SessionJob::kRefresh;
  if (look && result.request == refresh_) refresh_ = 0;
  bool say = !result.Ok() && result.code != SessionCode::kCancelled && !goneAgain && !look;
  // The lighting panel's own requests: it shows what each brought, and knows
  // which of its failures are to be said.
  if (IsLightingJob(result.job)) say = lighting_ && lighting_->OnResult(result);
  if (say) SayResult(result);
  NoteHistoryCleared(result);
  if (result.job == SessionJob::kKeyboardBack && result.Ok() && keyEditor_) keyEditor_->KeyboardAway(false);
  // The lighting of a keyboard read whole; one whose read failed went away again
  // or is held by another program, and its next read brings the lighting too.
  if (result.job == SessionJob::kKeyboardBack && result.Ok() && lighting_) lighting_->ReadAll();
  // A lighting entry written back, or not all of it: the panel and the rate
  // buttons show what the keyboard holds once it is read.
  if ((result.job == SessionJob::kUndo || result.job == SessionJob::kRedo) && lighting_ &&
      result.code != SessionCode::kCancelled) {
    lighting_->ReadAll();
  }
  if (result.Ok() && then) then(result);
  if (!result.Ok() && failed) failed();
  if (const auto sub = subRequests_.extract(result.request)) {
    if (result.Ok() && sub.mapped().sayDone) SayResult(result);
    sub.mapped().done(result.Ok());
  }
}

void MainWindow::StopRequested() {
  if (stopDraft_ != 0 || exited_) return;
  if (!session_->HasPendingEdits()) {
    ExitSequence(CloseMode::kForce);
    return;
  }
  // A request still waiting for the keyboard would hold the draft back.
  if (busy_ != 0) session_->Cancel(busy_);
  stopDraft_ = session_->SaveDraft();
  if (stopDraft_ == 0) ExitSequence(CloseMode::kForce);
}

// At the first read of the keyboard: the edits a stop signal kept last time. A
// draft that cannot be read is offered too, and its load then says why.
void MainWindow::OfferDraft() {
  if (session_->FindDraft() == DraftState::kNone) return;
  if (AskYesNo("SESSION_DRAFT_OFFER", LoadLangText("SESSION_DRAFT_OFFER", GetLanguageIndex()))) {
    Request(session_->LoadDraft());
  } else {
    Request(session_->DiscardDraft());
  }
}

void MainWindow::SayResult(const SessionResult& result) {
  if (result.words.empty()) return;
  ActivePrompts().Message(isVisible() ? this : nullptr, result.words.front().key,
                          Q(SessionText(result, GetLanguageIndex())));
}

void MainWindow::ShowView() {
  const int profile = session_->ActiveProfile();
  {
    std::scoped_lock lock(shownMutex_);
    shown_ = session_->View();
  }
  RefreshCaptions(GetLanguageIndex());
  if (session_->HasPendingEdits()) {
    EnableApply();
  } else {
    DisableApply();
  }
  RefreshCommandStates();
  ShowAwayNote();
  ApplyFlip();
  if (profile >= 0 && profile < kHardwareProfileCount) {
    ShowProfileSelected(profile);
    lighting_->SelectProfile(profile);
  }
  ShowProfileMenu(MakeProfileMenu(profile, GetLanguageIndex()));
  ++viewsShown_;
}

void MainWindow::StageEdited() {
  {
    std::scoped_lock lock(shownMutex_);
    session_->TakeEdits(shown_);
  }
  RefreshCaptions(GetLanguageIndex());
  if (session_->HasPendingEdits()) {
    EnableApply();
  } else {
    DisableApply();
  }
  if (busy_ != 0) SetBusy(busy_);
}

}  // namespace tarvolin::ui
