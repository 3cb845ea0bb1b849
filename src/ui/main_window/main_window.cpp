#include "ui/main_window/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <mutex>

#include "core/platform/app_paths.h"
#include "core/app/app_settings.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/lang/language.h"
#include "ui/common/qt_translation.h"
#include "ui/dialogs/about_box.h"
#include "ui/main_window/apply_progress_view.h"
#include "ui/common/control_ids.h"
#include "ui/common/history_keys.h"
#include "ui/common/help.h"
#include "ui/main_window/key_cap_button.h"
#include "core/document/key_legend.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/dialogs/prompts.h"
#include "ui/main_window/system_menu.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"
#include "widgets/arrow_group.h"

namespace tarvolin::ui {

namespace {

bool IsEnterOrEscape(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

}  // namespace

MainWindow::MainWindow(Hooks hooks, QWidget* parent)
    : CBaseDialog(Q(GetAppPaths().mainSkinFile), Q(GetAppPaths().skinsFolder), parent),
      hooks_(std::move(hooks)), shown_(NewDocumentValue()) {
  setWindowFlag(Qt::Window);
  setModal(false);
  actions_ = new CommandActions([this](int command) { Command(command); }, this);
  tray_ = std::make_unique<TrayIcon>(SkinFolder(), *actions_, [this] { return CurrentChoices(); });
  qApp->installEventFilter(this);
  connect(&awayCheck_, &QTimer::timeout, this, [this] {
    if (!isVisible()) return awayCheck_.stop();
    ShowAwayNote();
  });
}

MainWindow::~MainWindow() { qApp->removeEventFilter(this); }

void MainWindow::Initialise() {
  LoadSkin();
  MakeControls();
  LayoutControls();
  ConnectCommands();
  // Apply off until something is edited (also while the first read is still on
  // its way); the profiles until a keyboard is there.
  DisableApply();
  RefreshCommandStates();
  MakeLightingPanel(GetLanguageIndex());
  // Tab walks the keyboard picture, the buttons and the lighting panel as read
  // (CBaseDialog); the arrows move among the keys, the profiles and the report rates.
  QList<QWidget*> keys;
  for (KeyCapButton* key : findChildren<KeyCapButton*>(Qt::FindDirectChildrenOnly)) keys << key;
  new ArrowGroup(keys, this);
  new ArrowGroup({buttons_[kIdProfile1], buttons_[kIdProfile2], buttons_[kIdProfile3]}, this);
  new ArrowGroup({buttons_[kIdReport1], buttons_[kIdReport2], buttons_[kIdReport3], buttons_[kIdReport4]}, this);
  // A link the skin does not name opens the help page.
  const char* linkKeys[] = {"Link", "Facebook_Link", "Twitter_Link"};
  for (int i = 0; i < 3; ++i) links_[i] = Q(SkinString("SCREEN", linkKeys[i], ""));
  flip_ = GetProfileInt(kProfilesSection, "Flip", 0) == 1 ? 1 : 0;
  ApplyFlip();
  const int language = GetLanguageIndex();
  setWindowTitle(LangText("MAIN_CAPTION", language));
  tray_->Create(LangText("KEYBOARD_TRAY_DESC", language));
  NotifyLanguage(*this, language);
  // MSG_INIT_DONE, posted: the window stays hidden until it is asked for.
  QTimer::singleShot(0, this, [this] {
    hide();
    initialised_ = true;
    // What the keyboard said while the window was still being made, in order.
    for (auto& step : std::exchange(early_, {})) step();
  });
}

KeyCapButton* MainWindow::KeyButtonOf(int controlId) const {
  const auto it = buttons_.find(controlId);
  return it == buttons_.end() ? nullptr : dynamic_cast<KeyCapButton*>(it->second);
}

// --- the core's events ---

void MainWindow::DeviceGone() {
  if (Early([this] { DeviceGone(); })) return;
  if (about_) about_->close();
  if (profileManager_) profileManager_->CloseIfOpen(CloseMode::kForce);
  if (updateDialog_) updateDialog_->CloseIfOpen(CloseMode::kForce);
  // The key editor outlives a drop: a recording in it would be lost.
  if (keyEditor_) keyEditor_->KeyboardAway(true);
  RefreshCommandStates();
  ShowAwayNote();
}

void MainWindow::ShowMain() {
  if (Early([this] { ShowMain(); })) return;
  if (exited_) return;
  showNormal();
  raise();
  activateWindow();
  // Without a keyboard the window opens all the same and says why.
  ShowAwayNote();
}

void MainWindow::ExitApp() {
  if (Early([this] { ExitApp(); })) return;
  ExitSequence(CloseMode::kAsk);
}

void MainWindow::HideMain() {
  if (Early([this] { HideMain(); })) return;
  // Without a tray the program would vanish: the window stays, saying the keyboard is away.
  if (!TrayThere()) {
    ShowAwayNote();
    return;
  }
  hide();
}

bool MainWindow::Early(std::function<void()> step) {
  if (initialised_) return false;
  early_.push_back(std::move(step));
  return true;
}

bool MainWindow::TrayThere() const { return hooks_.trayAvailable ? hooks_.trayAvailable() : TrayIcon::Available(); }

// Timer 1051: the panel re-reads once the event loop comes round.
void MainWindow::LightingRefresh() {
  if (Early([this] { LightingRefresh(); })) return;
  lighting_->ArmKeyboardRefresh();
}

void MainWindow::SetTrayIconState(int mode, int icon) { tray_->SetState(mode, icon); }

void MainWindow::GKeyState() {
  if (Early([this] { GKeyState(); })) return;
  std::scoped_lock lock(shownMutex_);
  const Document& document = shown_;
  const int table = ViewTableOf(session_->ActiveProfile());
  for (std::size_t g = 0; g < kGKeyButtonCount; ++g) {
    const KeyAssignment* entry = KeyAssignmentAt(document, table, GKeyIndex(g));
    if (auto* button = KeyButtonOf(GKeyButtons()[g])) button->SetSelected(entry && entry->type != 0, true);
  }
}

void MainWindow::LanguageChanged(int languageIndex) {
  if (Early([this, languageIndex] { LanguageChanged(languageIndex); })) return;
  UseQtTranslation(languageIndex);
  if (about_) about_->LoadTexts(languageIndex);
  if (keyEditor_) keyEditor_->LanguageChanged(languageIndex);
  LoadTexts(languageIndex);
  if (lighting_) lighting_->ReloadTexts(languageIndex);
}

void MainWindow::MessageBox(std::string_view key, const std::string& text) {
  ActivePrompts().Message(isVisible() ? this : nullptr, key, Q(text));
}

bool MainWindow::AskYesNo(std::string_view key, const std::string& text) {
  return ActivePrompts().AskYesNo(isVisible() ? this : nullptr, key, Q(text));
}

void MainWindow::Say(std::string_view key) { MessageBox(key, LoadLangText(key, GetLanguageIndex())); }

// --- the profile store's and Apply's host ---

void MainWindow::SetKeyButton(int controlId, const std::string& caption, bool selected) {
  KeyCapButton* button = KeyButtonOf(controlId);
  if (!button) return;
  button->SetTooltipText(Q(caption), true);
  if (!LightingOpen()) button->SetSelected(selected, true);
  // The legend reads the entry the caption came from, in the view the window shows.
  std::scoped_lock lock(shownMutex_);
  const Document& document = shown_;
  const int table = ViewTableOf(session_->ActiveProfile());
  const auto g = std::find(GKeyButtons().begin(), GKeyButtons().end(), controlId);
  int index = -1;
  if (g != GKeyButtons().end()) {
    index = GKeyIndex(static_cast<std::size_t>(g - GKeyButtons().begin()));
  } else {
    for (const auto& key : MainKeyButtons()) {
      if (key.controlId == controlId) index = KeyRowOf(key.code);
    }
  }
  const KeyAssignment* entry = KeyAssignmentAt(document, table, index);
  button->SetLegend(entry ? Q(KeyLegend(document, *entry, GetLanguageIndex())) : QString());
}

void MainWindow::EnableApply() {
  pending_ = true;
  actions_->SetEnabled(kIdApply, CommandAllowed(kIdApply));
}

bool MainWindow::HasPendingChanges() const {
  // Only an open manager can hold a choice not yet applied.
  return pending_ || (profileManager_ && profileManager_->IsOpen() && profileManager_->HasPendingChanges());
}

void MainWindow::DisableApply() {
  pending_ = false;
  actions_->SetEnabled(kIdApply, CommandAllowed(kIdApply));
}

bool MainWindow::KeyEditorOpen() const { return keyEditor_ && keyEditor_->IsOpen(); }

void MainWindow::ProfileManagerSelect(int index) {
  if (profileManager_ && profileManager_->IsOpen()) profileManager_->Select(index);
}

void MainWindow::ShowProfileMenu(const ProfileMenu& menu) {
  profileMenu_ = menu;
  if (auto* button = buttons_[kIdProfiles]) button->SetTooltipText(Q(menu.tooltip), true);
}

int MainWindow::ActiveProfile() const { return session_ ? session_->ActiveProfile() : -1; }

// --- hiding, keys, exit ---

void MainWindow::HideToTray() {
  // Without a tray a hidden window could only come back through a second start:
  // keep it on the task bar instead.
  if (TrayThere()) {
    hide();
  } else {
    showMinimized();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  if (type == QEvent::WindowActivate && watched == this) RefreshOnActivation();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget->window() != this) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Return and Enter press a focused button; else they, and Escape, do nothing here.
  const bool pressesButton = key->key() != Qt::Key_Escape && qobject_cast<QAbstractButton*>(widget);
  if (IsEnterOrEscape(key) && !pressesButton) return true;
  if (type == QEvent::KeyPress && key->key() == Qt::Key_Space && key->modifiers() == Qt::AltModifier) {
    PopUpSystemMenu(this, mapToGlobal(QPoint(0, 0)), GetLanguageIndex(), *actions_->Action(kSysCmdAbout));
    return true;
  }
  if (type == QEvent::KeyPress && key->key() == Qt::Key_F1) {
    OpenLink(HelpPageUrl(GetLanguageIndex()));
    return true;
  }
  if (type == QEvent::KeyPress) {
    if (const int command = HistoryCommandOf(*key); command != 0) {
      Command(command);
      return true;
    }
  }
  return false;
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
  // Neither Enter nor Escape closes the window.
  if (IsEnterOrEscape(event)) return;
  CBaseDialog::keyPressEvent(event);
}

void MainWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The title band: the strip of the window buttons, as deep below them as above.
  const QRect close = buttons_[kIdClose]->geometry();
  if (event->pos().y() > close.bottom() + close.top()) return;
  PopUpSystemMenu(this, event->globalPos(), GetLanguageIndex(), *actions_->Action(kSysCmdAbout));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The window manager's close acts as Cancel: the window goes, the program stays.
  event->ignore();
  if (!exited_) HideToTray();
}

bool MainWindow::CloseKeyEditorIfOpen(CloseMode mode) {
  return !keyEditor_ || !keyEditor_->IsOpen() || keyEditor_->CloseIfOpen(mode);
}

}  // namespace tarvolin::ui
