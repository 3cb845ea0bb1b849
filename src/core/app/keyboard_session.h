#pragma once
// The keyboard session: the one way from a front end (the windows) to the
// keyboard and the configuration documents.
//
// Design. The session owns the device link, the presence watch, the mirror of
// the lighting, and the documents: `base`, what the keyboard held when last read
// or written, and the pending edits on top of it (per key entry, per macro; see
// pending_edits.h); the view the windows show is base + edits. The process-wide
// working document and applied snapshot, under their locks, are used only on the
// session's one worker thread, as the stage that Apply and import save and
// upload from. Every request that needs the keyboard or a file is a job: jobs
// queue and run one at a time, in order, on the worker; the caller's thread never
// waits for the keyboard. Each job ends in exactly one SessionResult, handed to
// the result handler on the worker thread (a window marshals it to its own
// thread). A job takes the keyboard lock before it writes anything, so a job
// that is still queued or still waiting for another program to release the
// keyboard can be cancelled with nothing written. Edits are cheap and taken at
// once on the caller's thread under a short lock of the session's own.
//
// When the keyboard comes (back), its contents are read and the pending edits
// replayed on top: a change another program made meanwhile to anything the user
// did not edit survives, and the edits stay pending until Apply writes them.
// Reload discards them on purpose. The pending edits can be kept in a draft
// beside the profile file and loaded back at the next start.
//
// Every edit, of keys, macros, lighting or report rate, also becomes an entry of
// the edit history (edit_history.h), which undo and redo walk. The history goes
// when the keyboard's contents are read as a new document (Reload, an import, a
// profile copy, the factory reset, or a keyboard that came back holding something
// else than before); the job's words then say so.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/app/edit_draft.h"
#include "core/app/edit_history.h"
#include "core/app/pending_edits.h"
#include "core/app/session_light.h"
#include "core/app/session_result.h"
#include "core/common/core_events.h"
#include "core/device/hid/transport.h"
#include "core/document/document_keys.h"
#include "core/exchange/sheet_render.h"
#include "core/lighting/light_state.h"

namespace tarvolin {

class ConsumerListener;
class DeviceLink;
class PresenceWatch;

class KeyboardSession {
 public:
  using ResultHandler = std::function<void(const SessionResult&)>;

  // `backend` finds the keyboard. `events` hears what the core tells a front end
  // outside any request (device gone, tray icon, show main), on the thread that
  // found it out; messages of a job's own become words of its result instead,
  // and ProfileChanged is not passed on: the kKeyboardBack result stands for it.
  // `onResult` gets every result, on the worker thread.
  KeyboardSession(std::unique_ptr<HidBackend> backend, CoreEvents& events, ResultHandler onResult);
  // Cancels a wait for the keyboard, lets a running job end, drops the queue
  // (its jobs give no result) and stops the watch.
  ~KeyboardSession();
  KeyboardSession(const KeyboardSession&) = delete;
  KeyboardSession& operator=(const KeyboardSession&) = delete;

  // The presence watch: each time the keyboard comes, a kKeyboardBack job (with
  // request 0) reads it and replays the pending edits. StopWatching also ends the
  // listening below.
  void StartWatching();
  void StopWatching();
  // The keyboard's own keys (its consumer reports: the lighting and lock keys),
  // heard on a thread of their own and told to the front end's events.
  void StartListening();
  // Every report to and from the keyboard written to `path`; false when the file
  // cannot be opened.
  bool TraceTo(const std::string& path);
  // The first connection of a start in the tray says nothing about the keyboard.
  void SetStartQuiet(bool quiet);

  // Requests; each returns its id, which its result carries.
  SessionRequestId Connect();  // one connection pass, for tools and tests
  SessionRequestId Apply();    // the pending edits into the keyboard (active profile) and the profile file
  SessionRequestId Reload();   // the keyboard's contents; pending edits discarded
  // The keyboard's contents read again with the pending edits replayed on top,
  // for a front end that may have missed another program's change.
  SessionRequestId Refresh();
  // Configuration files of either kind, by the name's extension (".json" the
  // JSON form, else the binary file). Every request that replaces what the
  // keyboard holds first keeps a whole-keyboard backup and names it in its words.
  SessionRequestId Import(const std::string& path);  // all three profiles; replaces everything
  // Profile `from` of the file into hardware profile `to`; the other two stay.
  SessionRequestId ImportProfile(const std::string& path, int from, int to);
  SessionRequestId CopyProfile(int from, int to);  // keys of one hardware profile onto another
  // Keys, macros and lighting of every profile to the factory state.
  SessionRequestId FactoryReset();
  SessionRequestId Export(const std::string& path);  // the view, as a configuration file
  // The view's key sheet: "*.pdf" as PDF, else SVG; in the language of `languageIndex`.
  SessionRequestId WriteKeySheet(const std::string& path, int languageIndex);
  // Everything the keyboard holds (key maps, macros, lighting, report rate, active
  // profile) as the JSON backup that 'tarvolinctl restore' writes back.
  SessionRequestId Backup(const std::string& path);
  // A configuration file at `path` holding a new document (no keyboard needed).
  SessionRequestId NewFile(const std::string& path);
  SessionRequestId SelectProfile(int profile);
  // The lighting of the mirror's selected profile read anew; a `profile` of 0..2
  // becomes the selected one first (the one whose record and map edits write),
  // even when the keyboard then cannot be read: its fields show as the last read
  // found them.
  SessionRequestId ReadLighting(int profile = -1);
  // After a change made on the keyboard itself: the read without the per-key map,
  // the report rate and the tool kept.
  SessionRequestId RefreshLighting();
  // `continues`: the edit goes on the last one of the same slider (a drag), and
  // their history entries merge.
  SessionRequestId EditLighting(const LightEdit& edit, bool continues = false);
  SessionRequestId SetReportRate(int rate);
  SessionRequestId EnterBoot();
  SessionRequestId SaveDraft();
  SessionRequestId LoadDraft();
  SessionRequestId DiscardDraft();

  // Cancels a request that is still queued, or still waiting for the keyboard
  // lock; its result is then kCancelled. A job already past that goes on. False
  // when the request is unknown or already done.
  bool Cancel(SessionRequestId id);
  // The request running now, 0 for none.
  SessionRequestId Running() const;

  // Edits, taken at once. SetKey stores like the key editor (StoreKeyAssignment):
  // 1, or 0 with nothing changed. SetMacros replaces the list like the key
  // editor (ReplaceMacroList): the entries turned to type 0, or -1 when refused.
  int SetKey(int table, int index, const KeyAssignmentEdit& edit);
  int SetMacros(std::vector<MacroRecord> list);

  // Edits made on a copy of the view (the key editor works on a whole document):
  // every entry and macro that differs from the view becomes a pending edit.
  void TakeEdits(const Document& edited);

  // Undo and redo of the edit history's next entry. A key or macro entry changes
  // the view at once (kDone; Apply then has what is left to write, or nothing);
  // one that would leave keys playing a removed macro is refused (kRefused, the
  // words in `result`) and stays. A lighting or report-rate entry is written back
  // by a job (kQueued, `result.request` its id; its result is kUndo or kRedo) and
  // moves to the other list only when the keyboard took it.
  enum class StepStatus { kNothing, kDone, kRefused, kQueued };
  struct StepOutcome {
    StepStatus status = StepStatus::kNothing;
    SessionResult result;
  };
  StepOutcome Undo();
  StepOutcome Redo();
  // What the next undo and redo would do, in words of the language.
  struct HistoryLabels {
    bool canUndo = false;
    bool canRedo = false;
    std::string undo;
    std::string redo;
  };
  HistoryLabels NextHistoryLabels(int languageIndex) const;

  // The view: what the keyboard holds with the pending edits on top.
  Document View() const;
  KeyAssignment Key(int table, int index) const;
  TextSlot KeyText(int table, int index) const;
  std::vector<MacroRecord> Macros() const;
  bool HasPendingEdits() const;
  PendingEdits Pending() const;
  LightState Lighting() const;
  // The lighting panel opened or closed: the user mode is written to the keyboard
  // only while it is open. The settings file keeps the flag; a read takes it from there.
  void SetLightingPanelOpen(bool open);
  bool Connected() const;
  // Why a keyboard that is plugged in is not connected: the transport's reason it
  // could not be opened (the node, and the udev rule that gives access). Empty
  // when connected or when none is plugged in.
  std::string AwayReason() const;
  // The link, for tools and tests; nothing else may use it while a job runs.
  DeviceLink& Link() { return *link_; }
  int ActiveProfile() const;  // -1 while unknown
  // The view's key sheet as pictures for a printer, one per hardware profile, at
  // `scale` pixels per sheet unit; empty when it cannot be drawn. No keyboard needed.
  std::vector<SheetPicture> KeySheetPictures(int languageIndex, double scale) const;
  // A draft from an earlier run beside the profile file.
  DraftState FindDraft(DraftSummary* summary = nullptr) const;

 private:
  struct Job {
    SessionRequestId id = 0;
    SessionJob kind = SessionJob::kConnect;
    std::function<void(SessionResult&)> run;
    bool cancelled = false;
  };
  class Events;

  SessionRequestId Enqueue(SessionJob kind, std::function<void(SessionResult&)> run, bool internal = false);
  void WorkerLoop();
  void RunJob(Job& job);

  // Job bodies (session_jobs.cpp, session_light.cpp).
  void DoConnect(SessionResult& r);
  void DoReadKeyboard(SessionResult& r, bool keepEdits);
  void DoApply(SessionResult& r);
  void DoImport(SessionResult& r, const std::string& path);
  void DoExport(SessionResult& r, const std::string& path);
  // session_profile_jobs.cpp
  void DoImportProfile(SessionResult& r, const std::string& path, int from, int to);
  void DoCopyProfile(SessionResult& r, int from, int to);
  void DoFactoryReset(SessionResult& r);
  void DoWriteKeySheet(SessionResult& r, const std::string& path, int languageIndex);
  // The configuration file at `path` read for an import; false with the words
  // of the refusal (the reason 'doc check' gives) in `r`.
  bool ReadImportFile(SessionResult& r, const std::string& path, Document& doc);
  // Keeps the keyboard's contents as a whole-keyboard backup, in a transaction
  // already claimed: the words that name it, or that say none could be kept.
  SessionWords KeepBackup();
  // Reads the keyboard (after a backup) and uploads what `change` makes of it to
  // all three profiles; a `change` that returns false (too many macros) writes nothing.
  bool ChangeKeyboardDocument(SessionResult& r, const std::function<bool(Document&)>& change);
  // Uploads `doc` to all three profiles and the profile file and makes it the
  // base and the view, pending edits dropped. False when the keyboard or the
  // profile file did not take it, `r` saying so.
  bool UploadWhole(SessionResult& r, Document doc);
  void DoBackup(SessionResult& r, const std::string& path);
  void DoNewFile(SessionResult& r, const std::string& path);
  void DoSelectProfile(SessionResult& r, int profile);
  // `profile` as for ReadLighting; `afterKeyboardChange` as RefreshLighting reads.
  void DoReadLighting(SessionResult& r, int profile, bool afterKeyboardChange);
  // Inside a claimed transaction: the lighting read into `s` (all of it, or as
  // RefreshLighting reads) and the mirror made what was read. DEV_OK or the failure.
  int ReadLightingInto(LightState& s, bool afterKeyboardChange);
  // A lighting edit, its history entry made when the keyboard took it.
  void DoLightOp(SessionResult& r, const LightEdit& edit, bool continues);
  // A lighting entry of the history written back (undo) or again (redo).
  void DoLightStep(SessionResult& r, std::uint64_t serial, bool undo);
  void DoEnterBoot(SessionResult& r);
  void DoSaveDraft(SessionResult& r);
  void DoLoadDraft(SessionResult& r);
  void DoDiscardDraft(SessionResult& r);

  // Under stateMutex_: the history cleared, and the words that say so if it held anything.
  void ClearHistory(SessionResult& r);
  // Under stateMutex_: the view becomes `edited`, what changed pending and in the history.
  void TakeView(Document edited);
  // Undo (or redo) of the history's next entry (session_history.cpp).
  StepOutcome Step(bool undo);

  // Result helpers: the job's sentence of success, or of failure and why.
  void Done(SessionResult& r, const std::string& arg = {});
  void Fail(SessionResult& r, SessionCode code, const std::string& file = {}, const std::string& arg = {});
  void FailDevice(SessionResult& r, int deviceResult);
  // Inside a DeviceTransaction: one exchange that takes the keyboard lock before
  // anything is written (the only wait that Cancel ends). DEV_OK or its failure.
  int Claim();
  // The core's events as the session sees them (Events is private to its file).
  CoreEvents& CoreSide();

  std::unique_ptr<DeviceLink> link_;
  std::unique_ptr<Events> events_;
  std::unique_ptr<PresenceWatch> watch_;
  std::unique_ptr<ConsumerListener> listener_;
  ResultHandler onResult_;

  // The documents and the lighting mirror; held only for copies and short edits.
  mutable std::mutex stateMutex_;
  Document base_;
  Document view_;
  PendingEdits pending_;
  LightState light_;
  EditHistory history_;
  std::string openError_;  // the presence watch's last reason, "" when over

  // The queue.
  mutable std::mutex queueMutex_;
  std::condition_variable queueChanged_;
  std::deque<Job> queue_;
  SessionRequestId nextId_ = 1;
  SessionRequestId running_ = 0;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace tarvolin
