#pragma once
// The main window (dialog 102, CTarvolinDlg): the skinned picture of the
// keyboard with a button per key, the G keys, the profile buttons, Apply, OK,
// Cancel, Default, the report-rate buttons, the flip switch, help, the file menu,
// minimise and close. It is the user-interface side of the core's events (every
// call arrives on its own thread, see CoreEventsBridge) and the host the profile
// store and Apply report to. It starts hidden and is shown only while a keyboard
// is connected. It reaches the keyboard through the keyboard session: it asks
// for work and shows each result when it comes back, so its own thread never
// waits for the keyboard; the key faces show the session's view.
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/app/keyboard_session.h"
#include "core/common/core_events.h"
#include "core/document/key_assignment_caption.h"
#include "core/document/profile_menu.h"
#include "ui/dialogs/about_box.h"
#include "ui/common/sub_dialogs.h"
#include "ui/main_window/command_actions.h"
#include "ui/main_window/settings_menu.h"
#include "widgets/base_dialog.h"
#include "widgets/png_button.h"

class QLabel;
class QMenu;

namespace tarvolin::ui {

class ApplyProgressView;
class KeyCapButton;
class LightingPanel;
class TrayIcon;

// The window coming to the front reads the keyboard again at most this often
// after it was last read.
inline constexpr int kRefreshGapMs = 2000;
// How often the note of a missing keyboard looks at the reason again.
inline constexpr int kAwayCheckMs = 1000;

class MainWindow : public CBaseDialog, public CoreEvents, public KeyCaptionSink {
  Q_OBJECT

 public:
  // What the window asks of the program around it.
  struct Hooks {
    std::function<void()> releaseInstance;  // exit steps 3 and 4: the instance, the named events
    std::function<void()> endRun;           // the exit sequence went through: stop the core's events, quit
    // Whether the desktop shows tray icons; empty: ask the desktop.
    std::function<bool()> trayAvailable;
  };

  MainWindow(Hooks hooks, QWidget* parent = nullptr);
  ~MainWindow() override;

  // The session, given before Initialise; it outlives the window's use of it.
  void AttachSession(KeyboardSession& session) { session_ = &session; }
  // For the session's constructor: results arrive on its worker thread and are
  // handed to this window's thread in order.
  KeyboardSession::ResultHandler ResultReceiver();
  // The copy of the session's view the key editor edits, and the word that it did.
  Document& EditStage() { return shown_; }
  std::recursive_mutex& EditStageMutex() { return shownMutex_; }
  void StageEdited();
  // A request of this window still running (its busy picture is up).
  bool Busy() const { return busy_ != 0; }
  // How often the key view took the session's view (after a read, an Apply, an import...).
  int ViewsShown() const { return viewsShown_; }

  // The pictures Initialise takes first, for a SkinPrefetch made before the window.
  static std::vector<SkinPictureRequest> PicturesAhead(qreal ratio);
  // The initialisation after the core's threads start: pictures, layout, texts,
  // flip, tray; then MSG_INIT_DONE hides the window.
  void Initialise();
  bool Initialised() const { return initialised_; }

  // The windows of other files. With none installed, opening them does nothing.
  void SetKeyEditor(KeyEditorLauncher* editor) { keyEditor_ = editor; }
  void SetProfileManager(ProfileManagerLauncher* manager) { profileManager_ = manager; }
  void SetUpdateDialog(UpdateDialogLauncher* dialog) { updateDialog_ = dialog; }
  // The lighting panel, made with the controls in Initialise.
  LightingPanel& Lighting() { return *lighting_; }

  // A control clicked, a menu command, or a command from outside (32780).
  void Command(int id);
  // What a profile button does; `switched` hears whether the keyboard made the
  // switch (false too when the profile was active already or edits stopped it).
  void SelectProfileButton(int profile, std::function<void(bool switched)> switched = {});
  // A sub-dialog's request of the session (its id; 0 when the session is
  // stopping): a failure is said as the window's own are, a success too when
  // `sayDone`; `done` hears whether it succeeded. It runs beside the window's
  // own request, which keeps its busy state.
  void RequestFor(SessionRequestId id, bool sayDone, std::function<void(bool ok)> done);
  // A stop signal: nobody can answer, so edits not applied go into a draft beside
  // the profile file, and the exit sequence runs once it is written.
  void StopRequested();
  // The exit sequence; true when the program ends, false when a sub-dialog
  // refused or the user kept the changes not applied yet (Cancel, or an Apply
  // that failed). kAsk asks about those changes: Apply, Discard or Cancel.
  bool ExitSequence(CloseMode mode = CloseMode::kAsk);
  // The key-function editor for `slot` from button `controlId` (G9 and the macro
  // button set the macro flag).
  void OpenKeyEditor(int slot, int controlId, bool macroFlag);
  // Closes the key editor if it is open (profile switch, device gone).
  bool CloseKeyEditorIfOpen(CloseMode mode);
  void OpenAbout();
  AboutBox* About() const { return about_; }
  // Undo (or redo) of the edit history's next entry, from the menu, the keys or
  // the key editor. True when the view changed at once (a key or macro entry);
  // a lighting entry is written by a request whose result comes later.
  bool StepHistory(bool undo);

  // Window state, for the windows that work with it and for tests.
  bool PendingChanges() const { return pending_; }
  int Flip() const { return flip_; }
  TrayIcon& Tray() { return *tray_; }
  // One action per command, for the buttons, the menus and the tray.
  CommandActions& Actions() { return *actions_; }
  const ProfileMenu& CurrentProfileMenu() const { return profileMenu_; }
  KeyCapButton* KeyButtonOf(int controlId) const;
  QString WebLink(int n) const { return links_[n]; }
  // What the menus show as chosen: the keyboard's profile, autostart, the language.
  MenuChoices CurrentChoices() const;

  // CoreEvents, on the user-interface thread.
  void DeviceGone() override;
  void ShowMain() override;
  void ExitApp() override;
  void HideMain() override;
  void LightingRefresh() override;
  void SetTrayIconState(int mode, int icon) override;
  void GKeyState() override;
  void LanguageChanged(int languageIndex) override;
  void MessageBox(std::string_view key, const std::string& text) override;
  bool AskYesNo(std::string_view key, const std::string& text) override;

  // KeyCaptionSink: the key buttons' captions, and Apply lit.
  void SetKeyButton(int controlId, const std::string& caption, bool selected) override;
  void EnableApply() override;
  // Edits not applied yet: the window's, or the open profile manager's choice.
  bool HasPendingChanges() const;
  void DisableApply();
  bool KeyEditorOpen() const;
  // The open profile manager ticks row `index` (a switch made from this window).
  void ProfileManagerSelect(int index);
  void ShowProfileMenu(const ProfileMenu& menu);
  // The keyboard's active profile as last read or switched, -1 while unknown.
  int ActiveProfile() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void MakeControls();
  void LayoutControls();
  void LoadTexts(int languageIndex);
  void ConnectCommands();
  void ApplyFlip();
  void ShowProfileSelected(int profile);
  void RebuildKeyView();
  // The key faces from the view the window shows, in the active profile's table.
  void RefreshCaptions(int languageIndex);
  void MakeLightingPanel(int languageIndex);
  bool LightingOpen() const;
  void ApplyChanges();
  void RestoreDefaults();
  // The key group in use: 0 F1-F4, 1 D1-D6 (one switch of two halves).
  void SetFlip(int flip);
  void SetReportRate(int rate);
  void KeyClicked(int controlId);
  // main_window_files.cpp: the file menu.
  void PopUpFileMenu();
  void ImportFile();
  void ExportFile();
  void ImportProfile(int fileProfile);
  void CopyProfileTo(int profile);
  void FactoryReset();
  void SaveKeySheet();
  void PrintKeySheet();
  // Runs `then` once edits not applied yet are settled: asked with `questionKey`,
  // applied first (Yes) or left to be replaced with the rest (No).
  void AfterPendingEdits(const char* questionKey, std::function<void()> then);
  // A request whose result is said whether it succeeded or not.
  void RequestAndSay(SessionRequestId id);
  void ReloadFromKeyboard();
  // main_window_history.cpp: the undo and redo entries of the window's menu.
  void AddHistoryEntries(QMenu& menu, int languageIndex);
  // A result whose job read the keyboard as a new document, so the history went.
  void NoteHistoryCleared(const SessionResult& result);
  // main_window_settings.cpp: the choices of the tray and window menus.
  void ToggleAutostart();
  void ChooseLanguage(int languageIndex);
  void OpenLink(const QUrl& url);
  // main_window_session.cpp: requests, the busy state and the results.
  // `then` follows a success; `failed` a failure after it was said (or a request
  // the stopping session no longer takes).
  void Request(SessionRequestId id, std::function<void(const SessionResult&)> then = {},
               std::function<void()> failed = {});
  void SetBusy(SessionRequestId id);
  // Another program (tarvolinctl) may have changed the keyboard while the window
  // was behind others: read it again when the window comes to the front.
  void RefreshOnActivation();
  // Whether a command that would conflict with the window's work is allowed now:
  // none while a request runs, Apply only with edits pending, a profile only on a
  // keyboard that is there. RefreshCommandStates sets every such action by it.
  bool CommandAllowed(int id) const;
  void RefreshCommandStates();
  void OnResult(const SessionResult& result);
  void ShowView();
  void SayResult(const SessionResult& result);
  void OfferDraft();
  void HideToTray();
  bool TrayThere() const;
  // The keyboard is looked for while the window is being made: what it says
  // before the window is ready (its controls made, its start hidden) waits for
  // that. True when `step` was kept for then.
  bool Early(std::function<void()> step);
  // While no keyboard is connected the window says why over the key view (none
  // plugged in, or the reason it cannot be opened) and fills itself when it comes.
  void ShowAwayNote();
  void Say(std::string_view key);
  void CloseSubDialogs(CloseMode mode);
  bool AskToExit(CloseMode mode);

  KeyboardSession* session_ = nullptr;
  Hooks hooks_;
  // The session's view as the key faces show it; edited by the key editor on this thread.
  Document shown_;
  std::recursive_mutex shownMutex_;
  // The request the busy picture stands for, and what follows its success.
  SessionRequestId busy_ = 0;
  SessionRequestId refresh_ = 0;  // the read RefreshOnActivation asked for, until its result
  QElapsedTimer lastRefresh_;
  std::function<void(const SessionResult&)> then_;
  std::function<void()> failed_;
  struct SubRequest {
    bool sayDone = false;
    std::function<void(bool)> done;
  };
  std::map<SessionRequestId, SubRequest> subRequests_;
  int viewsShown_ = 0;
  SessionRequestId stopDraft_ = 0;  // the draft written at a stop signal
  KeyEditorLauncher* keyEditor_ = nullptr;
  ProfileManagerLauncher* profileManager_ = nullptr;
  UpdateDialogLauncher* updateDialog_ = nullptr;
  std::unique_ptr<LightingPanel> lighting_;
  CommandActions* actions_ = nullptr;  // a child of the window
  std::unique_ptr<TrayIcon> tray_;
  QLabel* awayNote_ = nullptr;
  QTimer awayCheck_;  // the note's reason looked at again while it shows
  std::map<int, CPngButton*> buttons_;
  ApplyProgressView* progress_ = nullptr;
  QPointer<AboutBox> about_;
  ProfileMenu profileMenu_;
  QString links_[3];
  bool initialised_ = false;
  std::vector<std::function<void()>> early_;
  bool pending_ = false;
  bool historyCleared_ = false;  // the history went, and nothing was edited since
  bool exited_ = false;
  bool exitAsking_ = false;  // the exit sequence is asking the user
  bool forceExit_ = false;   // a stop signal came meanwhile: nobody is asked any more
  int flip_ = 0;
};

}  // namespace tarvolin::ui
