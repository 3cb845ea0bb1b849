/*
 * Runs keyboard and file work as queued jobs on one worker thread, while edits of the documents in
 * memory happen directly on the caller's thread. A request method wraps its job body in a lambda
 * for Enqueue; WorkerLoop pops it, RunJob runs it with the core's messages captured, and the
 * finished SessionResult goes to the handler. queueMutex_ guards the queue, running_ and
 * stopping_; stateMutex_ guards the documents, pending edits, lighting mirror, history and
 * openError_. An edit made through SetKey, SetMacros or TakeEdits ends in TakeView, which keeps
 * view, pending edits and history in step.
 */
#include "core/app/keyboard_session.h"

#include <utility>

#include "core/device/consumer_listener.h"
#include "core/device/device_link.h"
#include "core/device/presence_watch.h"
#include "core/document/document_state.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

// What the core tells the front end, seen by the session first: a keyboard that
// came queues its read, and a job's own messages become words of its result.
class KeyboardSession::Events : public CoreEvents {
 public:
  Events(KeyboardSession& session, CoreEvents& front) : session_(session), front_(front) {}

  // Only on the worker thread, around one job.
  void Capture(std::vector<SessionWords>* words) {
    // The watch can report from its own thread while a job runs, so the pointer and the thread id
    // change together under the mutex. The vector belongs to RunJob, which must call this again
    // with nullptr before the vector goes.
    std::lock_guard lock(mutex_);
    capture_ = words;
    worker_ = std::this_thread::get_id();
  }

  void ProfileChanged() override {
    // Queued rather than read here, because the documents' stage and the jobs belong to the
    // worker. The job is internal, so its result carries request 0.
    session_.Enqueue(
        SessionJob::kKeyboardBack, [s = &session_](SessionResult& r) { s->DoReadKeyboard(r, true); }, true);
  }
  void MessageBox(std::string_view key, const std::string& text) override {
    {
      std::lock_guard lock(mutex_);
      // Only the worker's own messages belong to the running job; one from another thread goes to
      // the front end at once. The inner block releases the mutex before that call, so a handler
      // that takes its time does not hold up Capture.
      if (capture_ && std::this_thread::get_id() == worker_) {
        capture_->push_back({std::string(key), ""});
        return;
      }
    }
    front_.MessageBox(key, text);
  }
  void DeviceGone() override { front_.DeviceGone(); }
  void ShowMain() override { front_.ShowMain(); }
  void HideMain() override { front_.HideMain(); }
  void ExitApp() override { front_.ExitApp(); }
  void LightingRefresh() override { front_.LightingRefresh(); }
  void SetTrayIconState(int mode, int icon) override { front_.SetTrayIconState(mode, icon); }
  void GKeyState() override { front_.GKeyState(); }
  void LanguageChanged(int languageIndex) override { front_.LanguageChanged(languageIndex); }
  bool AskYesNo(std::string_view key, const std::string& text) override { return front_.AskYesNo(key, text); }

 private:
  KeyboardSession& session_;
  CoreEvents& front_;
  std::mutex mutex_;
  std::vector<SessionWords>* capture_ = nullptr;
  std::thread::id worker_;
};

KeyboardSession::KeyboardSession(std::unique_ptr<HidBackend> backend, CoreEvents& events, ResultHandler onResult)
    : link_(std::make_unique<DeviceLink>(std::move(backend))),
      events_(std::make_unique<Events>(*this, events)),
      onResult_(std::move(onResult)),
      base_(NewDocumentValue()),
      view_(NewDocumentValue()) {
  // The window shows itself; the first connection does not ask for it.
  link_->SetStartQuiet(true);
  // Started last, since WorkerLoop uses the link, the events and the queue as soon as it runs.
  worker_ = std::thread([this] { WorkerLoop(); });
}

KeyboardSession::~KeyboardSession() {
  // The watch and the listener go first, so that they raise no more events while the session is
  // being taken down.
  StopWatching();
  {
    std::lock_guard lock(queueMutex_);
    stopping_ = true;
    queue_.clear();
    // Done under queueMutex_ together with stopping_: the worker resets this flag under the same
    // lock, and only after it has seen that the session is not stopping, so the reset cannot undo
    // this cancel.
    link_->CancelKeyboardWait(true);
  }
  queueChanged_.notify_all();
  worker_.join();
  // The stage documents are the worker's alone; nobody uses them once it is gone.
  FreeDocuments();
}

CoreEvents& KeyboardSession::CoreSide() { return *events_; }

void KeyboardSession::StartWatching() {
  if (watch_) return;
  // The callback only stores the reason, under the lock, for AwayReason to return later.
  watch_ = std::make_unique<PresenceWatch>(*link_, *events_, [this](const std::string& reason) {
    std::lock_guard lock(stateMutex_);
    openError_ = reason;
  });
  watch_->Start();
}

void KeyboardSession::StopWatching() {
  if (listener_) {
    listener_->Stop();
    listener_.reset();
  }
  // The listener is already dealt with above, as it can have been started without a watch.
  if (!watch_) return;
  watch_->Stop();
  watch_.reset();
}

void KeyboardSession::StartListening() {
  if (listener_) return;
  listener_ = std::make_unique<ConsumerListener>(link_->Backend(), *events_);
  listener_->Start();
}

bool KeyboardSession::TraceTo(const std::string& path) { return link_->SetTraceFile(path); }

void KeyboardSession::SetStartQuiet(bool quiet) { link_->SetStartQuiet(quiet); }

SessionRequestId KeyboardSession::Enqueue(SessionJob kind, std::function<void(SessionResult&)> run, bool internal) {
  SessionRequestId id = 0;
  {
    std::lock_guard lock(queueMutex_);
    // The id 0 tells the caller that nothing was queued and that no result will come.
    if (stopping_) return 0;
    // Internal jobs use up a number too, though they carry 0: a request, an internal job and
    // another request get 1, 0 and 3.
    const SessionRequestId number = nextId_++;
    id = internal ? 0 : number;
    queue_.push_back(Job{id, kind, std::move(run), false});
  }
  queueChanged_.notify_one();
  return id;
}

bool KeyboardSession::Cancel(SessionRequestId id) {
  if (id == 0) return false;
  std::lock_guard lock(queueMutex_);
  // Holding queueMutex_ keeps running_ from moving on between this test and the call, so the
  // cancel cannot strike the next job. Internal jobs run with running_ at 0 and are never matched.
  if (running_ == id) {
    // Ends the job's wait for the keyboard lock; once it holds it, this changes nothing.
    link_->CancelKeyboardWait(true);
    return true;
  }
  for (Job& job : queue_) {
    if (job.id == id) {
      // The job is marked, not removed, so that RunJob still delivers its one result, kCancelled,
      // when its turn comes.
      job.cancelled = true;
      return true;
    }
  }
  return false;
}

SessionRequestId KeyboardSession::Running() const {
  std::lock_guard lock(queueMutex_);
  return running_;
}

void KeyboardSession::WorkerLoop() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(queueMutex_);
      // The condition is tested before sleeping and after each wake-up, so a job queued while the
      // worker was busy is not missed.
      queueChanged_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop, so Cancel finds a request either in the queue or
      // running, with no gap between. The next call clears a cancel left over from an earlier job.
      running_ = job.id;
      link_->CancelKeyboardWait(false);
    }
    // Runs without queueMutex_, so other threads can queue and cancel meanwhile.
    RunJob(job);
    {
      std::lock_guard lock(queueMutex_);
      running_ = 0;
    }
  }
}

void KeyboardSession::RunJob(Job& job) {
  SessionResult result;
  result.request = job.id;
  result.job = job.kind;
  if (job.cancelled) {
    Fail(result, SessionCode::kCancelled);
  } else {
    std::vector<SessionWords> told;  // the core's own messages during the job
    events_->Capture(&told);
    job.run(result);
    events_->Capture(nullptr);
    // The captured messages follow the words the job wrote itself.
    result.words.insert(result.words.end(), told.begin(), told.end());
  }
  // running_ is cleared only after RunJob returns, so Running() still gives this id inside the
  // handler.
  if (onResult_) onResult_(result);
}

SessionRequestId KeyboardSession::Connect() {
  return Enqueue(SessionJob::kConnect, [this](SessionResult& r) { DoConnect(r); });
}
SessionRequestId KeyboardSession::Apply() {
  return Enqueue(SessionJob::kApply, [this](SessionResult& r) { DoApply(r); });
}
SessionRequestId KeyboardSession::Reload() {
  return Enqueue(SessionJob::kReload, [this](SessionResult& r) { DoReadKeyboard(r, false); });
}
SessionRequestId KeyboardSession::Refresh() {
  return Enqueue(SessionJob::kRefresh, [this](SessionResult& r) { DoReadKeyboard(r, true); });
}
SessionRequestId KeyboardSession::Import(const std::string& path) {
  // The lambda copies the path, because it runs on the worker after the caller's string may be
  // gone.
  return Enqueue(SessionJob::kImport, [this, path](SessionResult& r) { DoImport(r, path); });
}
SessionRequestId KeyboardSession::ImportProfile(const std::string& path, int from, int to) {
  return Enqueue(SessionJob::kImportProfile, [this, path, from, to](SessionResult& r) { DoImportProfile(r, path, from, to); });
}
SessionRequestId KeyboardSession::CopyProfile(int from, int to) {
  return Enqueue(SessionJob::kCopyProfile, [this, from, to](SessionResult& r) { DoCopyProfile(r, from, to); });
}
SessionRequestId KeyboardSession::FactoryReset() {
  return Enqueue(SessionJob::kFactoryReset, [this](SessionResult& r) { DoFactoryReset(r); });
}
SessionRequestId KeyboardSession::WriteKeySheet(const std::string& path, int languageIndex) {
  return Enqueue(SessionJob::kKeySheet, [this, path, languageIndex](SessionResult& r) { DoWriteKeySheet(r, path, languageIndex); });
}
SessionRequestId KeyboardSession::Export(const std::string& path) {
  return Enqueue(SessionJob::kExport, [this, path](SessionResult& r) { DoExport(r, path); });
}
SessionRequestId KeyboardSession::Backup(const std::string& path) {
  return Enqueue(SessionJob::kBackup, [this, path](SessionResult& r) { DoBackup(r, path); });
}
SessionRequestId KeyboardSession::NewFile(const std::string& path) {
  return Enqueue(SessionJob::kNewFile, [this, path](SessionResult& r) { DoNewFile(r, path); });
}
SessionRequestId KeyboardSession::SelectProfile(int profile) {
  return Enqueue(SessionJob::kSelectProfile, [this, profile](SessionResult& r) { DoSelectProfile(r, profile); });
}
SessionRequestId KeyboardSession::ReadLighting(int profile) {
  return Enqueue(SessionJob::kReadLighting, [this, profile](SessionResult& r) { DoReadLighting(r, profile, false); });
}
SessionRequestId KeyboardSession::RefreshLighting() {
  // Profile -1 leaves the mirror's selection as it is. The result has the same job kind as
  // ReadLighting, so only its request id tells the two apart.
  return Enqueue(SessionJob::kReadLighting, [this](SessionResult& r) { DoReadLighting(r, -1, true); });
}
SessionRequestId KeyboardSession::EditLighting(const LightEdit& edit, bool continues) {
  return Enqueue(SessionJob::kEditLighting,
                 [this, edit, continues](SessionResult& r) { DoLightOp(r, edit, continues); });
}
SessionRequestId KeyboardSession::SetReportRate(int rate) {
  return Enqueue(SessionJob::kReportRate,
                 [this, rate](SessionResult& r) { DoLightOp(r, LightEdit{LightOp::kReportRate, rate}, false); });
}
SessionRequestId KeyboardSession::EnterBoot() {
  return Enqueue(SessionJob::kEnterBoot, [this](SessionResult& r) { DoEnterBoot(r); });
}
SessionRequestId KeyboardSession::SaveDraft() {
  return Enqueue(SessionJob::kSaveDraft, [this](SessionResult& r) { DoSaveDraft(r); });
}
SessionRequestId KeyboardSession::LoadDraft() {
  return Enqueue(SessionJob::kLoadDraft, [this](SessionResult& r) { DoLoadDraft(r); });
}
SessionRequestId KeyboardSession::DiscardDraft() {
  return Enqueue(SessionJob::kDiscardDraft, [this](SessionResult& r) { DoDiscardDraft(r); });
}

int KeyboardSession::SetKey(int table, int index, const KeyAssignmentEdit& edit) {
  std::lock_guard lock(stateMutex_);
  // The edit is tried on a copy, so a refused assignment leaves view_ untouched. The return is 1
  // even when the stored value equals the old one and TakeView records nothing.
  Document edited = CloneDocument(view_);
  if (StoreKeyAssignment(edited, table, index, edit) != 1) return 0;
  TakeView(std::move(edited));
  return 1;
}

int KeyboardSession::SetMacros(std::vector<MacroRecord> list) {
  std::lock_guard lock(stateMutex_);
  Document edited = CloneDocument(view_);
  const int cleared = ReplaceMacroList(edited, std::move(list));
  // Only a negative count is a refusal; 0 means the list was taken and no key entry had to be
  // cleared.
  if (cleared < 0) return cleared;
  TakeView(std::move(edited));
  return cleared;
}

void KeyboardSession::TakeEdits(const Document& edited) {
  std::lock_guard lock(stateMutex_);
  TakeView(CloneDocument(edited));
}

void KeyboardSession::TakeView(Document edited) {
  // The history entry and the pending edits both come from comparing the old view with the edited
  // one, so both must be made before view_ is moved over. An edit that changes nothing returns
  // early, leaving no empty step to undo.
  HistoryEntry entry = DocumentEntry(view_, edited);
  if (!entry.document || entry.document->Empty()) return;
  RecordEdits(view_, edited, pending_);
  view_ = std::move(edited);
  // Follows RecordEdits, so that the edits just added are checked against base_ as well.
  DropHeldEdits(base_, pending_);
  history_.Push(std::move(entry));
}

Document KeyboardSession::View() const {
  std::lock_guard lock(stateMutex_);
  return CloneDocument(view_);
}

KeyAssignment KeyboardSession::Key(int table, int index) const {
  std::lock_guard lock(stateMutex_);
  const KeyAssignment* entry = KeyAssignmentAt(view_, table, index);
  // Copied while the lock is held, since the pointer leads into view_ and a later edit may replace
  // it. An address without an entry gives a default KeyAssignment.
  return entry ? *entry : KeyAssignment{};
}

TextSlot KeyboardSession::KeyText(int table, int index) const {
  // The address is checked before it becomes an index into texts, which does no check of its own.
  if (!IsValidEntryAddress(table, index)) return std::nullopt;
  std::lock_guard lock(stateMutex_);
  return view_.texts[static_cast<std::size_t>(GlobalEntryNumber(table, index))];
}

std::vector<MacroRecord> KeyboardSession::Macros() const {
  std::lock_guard lock(stateMutex_);
  return view_.macros;
}

bool KeyboardSession::HasPendingEdits() const {
  std::lock_guard lock(stateMutex_);
  return !pending_.Empty();
}

PendingEdits KeyboardSession::Pending() const {
  std::lock_guard lock(stateMutex_);
  return pending_;
}

LightState KeyboardSession::Lighting() const {
  std::lock_guard lock(stateMutex_);
  return light_;
}

void KeyboardSession::SetLightingPanelOpen(bool open) {
  std::lock_guard lock(stateMutex_);
  light_.panelOpen = open;
}

bool KeyboardSession::Connected() const { return link_->Connected(); }
int KeyboardSession::ActiveProfile() const { return link_->ActiveProfileCache(); }

std::string KeyboardSession::AwayReason() const {
  // Tested first so that a reason left from an earlier failure is not shown for a connected
  // keyboard.
  if (Connected()) return {};
  std::lock_guard lock(stateMutex_);
  return openError_;
}

DraftState KeyboardSession::FindDraft(DraftSummary* summary) const {
  // The qualifier is needed: inside the class the plain name finds this member, not the function
  // of the namespace. The call runs on the caller's thread, without a job.
  return tarvolin::FindDraft(DraftPath(), summary);
}

}  // namespace tarvolin
