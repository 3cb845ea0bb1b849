#pragma once
// The update dialog (dialog 149): the user picks the firmware updater program,
// Update asks first (the keyboard stops typing until the updater has ended and it
// is plugged in again), then switches the keyboard into its boot loader and starts
// that program (which does the flashing), and Backup saves everything the keyboard holds as a
// whole-keyboard backup ("*.json", what 'tarvolinctl restore' writes back). Both go to the keyboard
// through the main window's session requests, so the dialog never waits for the keyboard; the main
// window says a failure and why. The main window runs it modally on its command 32780.
// The chosen program survives closing and reopening; an update attempt and
// "cancel update" forget it.
#include <QLabel>

#include <functional>

#include "core/platform/app_paths.h"
#include "core/common/core_events.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/file_chooser.h"
#include "ui/common/sub_dialogs.h"
#include "ui/dialogs/skinned_dialog.h"

namespace tarvolin::ui {

// Controls of dialog 149.
inline constexpr int kIdUpdatePath = 1179;
inline constexpr int kIdUpdateStart = 1147;
inline constexpr int kIdUpdateCancel = 1180;
inline constexpr int kIdUpdateOpen = 1181;
inline constexpr int kIdUpdateBackup = 1182;
inline constexpr int kIdUpdateExplain = 1183;  // the line that says what the dialog is for

struct UpdateDialogContext {
  CoreEvents& events;  // message boxes
  const AppPaths& paths;
  FileChooser& files;
  std::function<int()> languageIndex;
  // The session's requests, made and said by the main window: the second hears
  // whether the keyboard did it.
  std::function<void(const std::string& path, std::function<void(bool)> done)> backUpKeyboard;
  std::function<void(std::function<void(bool)> done)> enterBootLoader;
};

class UpdateDialog : public SkinnedDialog, public UpdateDialogLauncher {
  Q_OBJECT

 public:
  explicit UpdateDialog(UpdateDialogContext context, QWidget* parent = nullptr);

  void Open() override;  // Initialise, then run modally
  void Initialise();  // skin, layout, texts, the chosen program shown
  bool IsOpen() const { return Opened(); }
  bool CloseIfOpen(CloseMode mode) override;  // as Cancel; never refuses

  const QString& UpdaterPath() const { return updater_; }

  // The commands.
  void ChooseUpdater();  // Open (1181)
  void Update();         // 1147
  void CancelUpdate();   // 1180
  void Backup();         // 1182

 private:
  void LayoutControls();
  void LoadTexts(int languageIndex);
  void ShowUpdater(QString path);
  // The keyboard is in its boot loader: the updater is started.
  void StartUpdater();
  // While a request runs, the buttons wait for its answer.
  void SetWaiting(bool waiting);

  UpdateDialogContext context_;
  QLabel* path_ = nullptr;
  QLabel* explain_ = nullptr;
  CPngButton* update_ = nullptr;
  CPngButton* cancel_ = nullptr;
  CPngButton* choose_ = nullptr;
  CPngButton* backup_ = nullptr;
  QString updater_;
};

}  // namespace tarvolin::ui
