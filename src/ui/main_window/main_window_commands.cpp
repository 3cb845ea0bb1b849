// What the main window's buttons and menu commands do.
#include <algorithm>
#include <mutex>

#include "core/app/app_settings.h"
#include "core/document/key_assignment_caption.h"
#include "core/keys/key_lists.h"
#include "core/lang/language.h"
#include "ui/dialogs/about_box.h"
#include "ui/main_window/apply_progress_view.h"
#include "ui/common/control_ids.h"
#include "ui/common/help.h"
#include "ui/main_window/key_cap_button.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/main_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/prompts.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"

namespace tarvolin::ui {

namespace {

constexpr int kGKeySlotBase = 256;
constexpr int kMacroKeySlot = 264;  // G9

int IndexIn(const int* first, const int* last, int id) {
  const int* at = std::find(first, last, id);
  return at == last ? -1 : static_cast<int>(at - first);
}

}  // namespace

void MainWindow::ConnectCommands() {
  for (const auto& [id, button] : buttons_) actions_->Bind(*button, id);
}

void MainWindow::Command(int id) {
  const int language = GetLanguageIndex();
  if (const int p = IndexIn(std::begin(kProfileButtons), std::end(kProfileButtons), id); p >= 0) {
    SelectProfileButton(p);
    return;
  }
  if (id >= kCmdImportProfile && id < kCmdImportProfile + kHardwareProfileCount) {
    ImportProfile(id - kCmdImportProfile);
    return;
  }
  if (id >= kCmdCopyProfile && id < kCmdCopyProfile + kHardwareProfileCount) {
    CopyProfileTo(id - kCmdCopyProfile);
    return;
  }
  if (const int r = IndexIn(std::begin(kReportButtons), std::end(kReportButtons), id); r >= 0) {
    SetReportRate(r);
    return;
  }
  if (id >= kCmdLanguageFirst && id < kCmdLanguageFirst + kMenuLanguageCount) {
    ChooseLanguage(id - kCmdLanguageFirst);
    return;
  }
  switch (id) {
    case kIdApply: ApplyChanges(); return;
    case kIdOk:
      // The window goes only once the keyboard holds what it shows.
      Request(session_->Apply(), [this](const SessionResult&) { HideToTray(); });
      return;
    case kIdCancel:
      // While a request runs, Cancel stops it if it still waits for the keyboard
      // (nothing is written then); the result says what became of it.
      if (busy_ != 0) {
        session_->Cancel(busy_);
        return;
      }
      HideToTray();
      return;
    case kIdDefault: RestoreDefaults(); return;
    case kIdProfiles:
      if (profileManager_) profileManager_->Open();
      return;
    // The Macro button, not G9, stays lit while its window edits the macros.
    case kIdMacro: OpenKeyEditor(kMacroKeySlot, kIdMacro, true); return;
    case kIdHelp: OpenLink(HelpPageUrl(language)); return;
    case kIdMinimize: showMinimized(); return;
    case kIdClose:
    case kCmdExit:
    case kCmdExit2: ExitSequence(CloseMode::kAsk); return;
    case kIdMenu: PopUpFileMenu(); return;
    case kIdWebLink:
    case kIdNetwork: OpenLink(WebLinkTarget(links_[0], language)); return;
    case kIdFacebookLink: OpenLink(WebLinkTarget(links_[1], language)); return;
    case kIdTwitterLink: OpenLink(WebLinkTarget(links_[2], language)); return;
    case kIdFlip1: SetFlip(0); return;
    case kIdFlip2: SetFlip(1); return;
    case kCmdShow: ShowMain(); return;
    case kCmdAbout:
    case kSysCmdAbout: OpenAbout(); return;
    case kCmdImport: ImportFile(); return;
    case kCmdExport: ExportFile(); return;
    case kCmdFactoryReset: FactoryReset(); return;
    case kCmdSaveSheet: SaveKeySheet(); return;
    case kCmdPrintSheet: PrintKeySheet(); return;
    case kCmdUpdate:
      if (updateDialog_) updateDialog_->Open();
      return;
    case kCmdReload: ReloadFromKeyboard(); return;
    case kCmdAutostart: ToggleAutostart(); return;
    case kCmdUndo: StepHistory(true); return;
    case kCmdRedo: StepHistory(false); return;
    default: KeyClicked(id); return;
  }
}

void MainWindow::KeyClicked(int controlId) {
  const auto& gKeys = GKeyButtons();
  if (const auto g = std::find(gKeys.begin(), gKeys.end(), controlId); g != gKeys.end()) {
    // G keys open the editor whether or not the lighting panel is open.
    const int slot = kGKeySlotBase + static_cast<int>(g - gKeys.begin());
    OpenKeyEditor(slot, controlId, slot == kMacroKeySlot);
    return;
  }
  const bool dKey = controlId >= kIdFirstD && controlId < kIdFirstD + kDKeyCount;
  if (controlId == kIdFn || dKey) {
    lighting_->KeyClicked(controlId);
    return;
  }
  for (const auto& key : MainKeyButtons()) {
    if (key.controlId != controlId) continue;
    // With the lighting panel open the click paints or erases the key's light.
    if (!lighting_->KeyClicked(controlId)) OpenKeyEditor(KeyRowOf(key.code), controlId, false);
    return;
  }
}

void MainWindow::OpenKeyEditor(int slot, int controlId, bool macroFlag) {
  if (!keyEditor_) return;
  // The clicked button looks highlighted (its hover picture) while the editor runs.
  CPngButton* button = buttons_[controlId];
  const QPoint at = button->SheetPosition();
  const ImageSheet* over = Sheet("main_over.jpg");
  button->SetImagesAt(at.x(), at.y(), over, over, Sheet("main_down.jpg"), Sheet("main_disable.jpg"), over);
  keyEditor_->Open(slot, controlId, macroFlag);
  button->SetImagesAt(at.x(), at.y(), Sheet("main_normal.jpg"), over, Sheet("main_down.jpg"),
                      Sheet("main_disable.jpg"), over);
}

void MainWindow::SelectProfileButton(int profile, std::function<void(bool switched)> switched) {
  lighting_->SelectProfile(profile);
  if (lighting_->IsOpen()) lighting_->Close();
  const auto tell = [switched](bool done) {
    if (switched) switched(done);
  };
  // The same profile only reads its lighting again.
  if (session_->ActiveProfile() == profile) {
    lighting_->ReadAll();
    return tell(false);
  }
  const int language = GetLanguageIndex();
  if (KeyEditorOpen()) {
    Say("PROFILE_SEELCT_PROMPT2");
    return tell(false);
  }
  // The panel reads the new profile's lighting once the keyboard has switched, so
  // that this thread does not wait behind another program for it.
  const auto failed = [tell] { tell(false); };
  const auto select = [this, profile, tell, failed](const SessionResult&) {
    Request(
        session_->SelectProfile(profile),
        [this, tell](const SessionResult&) {
          lighting_->ReadAll();
          tell(true);
        },
        failed);
  };
  if (!session_->HasPendingEdits()) {
    select({});
    ProfileManagerSelect(profile);
    return;
  }
  // Edits not applied yet: applied first, or discarded by reading the keyboard again.
  if (AskYesNo("PROFILE_SELECT_PROMPT", LoadLangText("PROFILE_SELECT_PROMPT", language))) {
    Request(session_->Apply(), select, failed);
  } else {
    Request(session_->Reload(), select, failed);
  }
}

void MainWindow::ApplyChanges() { Request(session_->Apply()); }

void MainWindow::RestoreDefaults() {
  const int language = GetLanguageIndex();
  if (!AskYesNo("MAIN_PROMPT_DEFAULT", LoadLangText("MAIN_PROMPT_DEFAULT", language))) return;
  {
    std::scoped_lock lock(shownMutex_);
    ResetKeyAssignments(shown_, ViewTableOf(session_->ActiveProfile()), *this, language);
    session_->TakeEdits(shown_);
  }
  // The panel's reset brings the default report rate too; its buttons show it
  // once the keyboard took it.
  if (lighting_->IsOpen()) lighting_->ResetDefault();
  ApplyChanges();
}

void MainWindow::SetFlip(int flip) {
  if (flip == flip_) return;
  flip_ = flip;
  WriteProfileString(kProfilesSection, "Flip", std::to_string(flip_));
  ApplyFlip();
}

void MainWindow::SetReportRate(int rate) {
  lighting_->ReportRateClicked(rate);
}

void MainWindow::ReloadFromKeyboard() {
  // Discarding edits is done on purpose only: asked when there are any.
  if (session_->HasPendingEdits() &&
      !AskYesNo("MAIN_PROMPT_RELOAD", LoadLangText("MAIN_PROMPT_RELOAD", GetLanguageIndex())))
    return;
  Request(session_->Reload());
}

void MainWindow::OpenAbout() {
  // One about box at a time: a second request brings the open one forward.
  if (about_) {
    about_->raise();
    about_->activateWindow();
    return;
  }
  about_ = new AboutBox(links_[0]);
  about_->show();
}

}  // namespace tarvolin::ui
