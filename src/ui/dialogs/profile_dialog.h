#pragma once
// The profile manager (dialog 131): the keyboard's hardware profiles with the
// configuration file behind each, one row ticked at most (the active profile).
// Add creates a new configuration file and lists it, Load lists an existing one
// (it is not read), Delete takes a row off the list (no file is deleted), Apply
// writes the list into the settings section "PROFILES" and makes the ticked row's
// index the keyboard's active profile the way the main window's profile buttons
// do (through the keyboard session: this thread never waits for the keyboard).
// The main window owns it and runs it modally; each opening initialises it again.
#include <QTreeWidget>

#include <functional>
#include <string>

#include "core/platform/app_paths.h"
#include "core/common/core_events.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/common/sub_dialogs.h"
#include "ui/dialogs/skinned_dialog.h"

namespace tarvolin::ui {

// Controls of dialog 131 (OK 1 and Cancel 2 as everywhere).
inline constexpr int kIdProfileList = 1007;
inline constexpr int kIdProfileLoad = 1008;
inline constexpr int kIdProfileAdd = 1010;
inline constexpr int kIdProfileDelete = 1011;
inline constexpr int kIdProfileApply = 1012;
inline constexpr int kIdProfileAppRules = 1013;

// What the dialog works with, all owned by the caller and outliving the dialog.
struct ProfileDialogContext {
  CoreEvents& events;   // message boxes
  const AppPaths& paths;
  FileChooser& files;
  std::function<int()> languageIndex;    // asked before each batch of texts
  std::function<void(int)> openHelp;     // the help key; may be empty
  // The keyboard's active profile as last read or switched (-1: no keyboard).
  std::function<int()> activeProfile;
  // A profile button's work (the main window's): it asks about edits not applied
  // yet, switches, and says a failure; the second hears whether the keyboard
  // switched.
  std::function<void(int, std::function<void(bool)>)> switchProfile;
  // Add's new configuration file, made by the main window's session request (a
  // failure is said there); the second hears whether the file was written.
  std::function<void(const std::string& path, std::function<void(bool)> done)> newFile;
};

class ProfileDialog : public SkinnedDialog, public ProfileManagerLauncher {
  Q_OBJECT

 public:
  explicit ProfileDialog(ProfileDialogContext context, QWidget* parent = nullptr);

  // Initialise, then run modally until OK or Cancel.
  void Open() override;
  // Skin, layout, texts, the three rows; counts as opened.
  void Initialise();
  bool IsOpen() const override { return Opened(); }
  // Closes it as Cancel does when it is open (keyboard gone, exit). Never refuses.
  bool CloseIfOpen(CloseMode mode) override;
  // The pending flag: the dialog's Apply button is enabled (never before opening).
  bool HasPendingChanges() const override;
  // The keyboard switched to `index` while the dialog is open: tick that row only
  // and disable Apply.
  void Select(int index) override;
  // The Apply command (1012): stores the list, then switches the keyboard to the
  // ticked row's profile as a profile button does (the same question about
  // changes not applied yet). `done` hears whether all of it was done; a list
  // that could not be stored is said here, a switch that failed by the switch.
  // The buttons that would start it again wait meanwhile.
  void Apply(std::function<void(bool)> done = {});

  // What the Applications button opens; without it the button is not shown.
  void SetAppRulesOpener(std::function<void()> open);

  QTreeWidget& List() { return *list_; }
  int TickedRow() const;  // -1 when none

 protected:
  void done(int result) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void LayoutControls();
  void LoadTexts(int languageIndex);
  void FillRows();
  void AppendRow(const QString& path);
  void ShowTickBoxes();
  bool StoreList() const;
  void SetPending(bool pending);
  void RowChanged(QTreeWidgetItem* item, int column);
  void AddFile();
  void LoadFile();
  void DeleteRow();

  ProfileDialogContext context_;
  QTreeWidget* list_ = nullptr;
  CPngButton* load_ = nullptr;
  CPngButton* add_ = nullptr;
  CPngButton* delete_ = nullptr;
  CPngButton* ok_ = nullptr;
  CPngButton* cancel_ = nullptr;
  CPngButton* apply_ = nullptr;
  CPngButton* appRules_ = nullptr;
  std::function<void()> openAppRules_;
  bool filling_ = false;
  bool pending_ = false;
  bool applying_ = false;  // a switch asked for by Apply has not answered yet
};

}  // namespace tarvolin::ui
