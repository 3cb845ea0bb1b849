// The main window's controls: made from the control table, placed from the skin,
// labelled from the language file, and the views that follow the window's state
// (flip, profile and report-rate selection, the key view).
#include <QLabel>

#include <algorithm>

#include "core/platform/app_paths.h"
#include "core/document/key_assignment_caption.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "ui/main_window/apply_progress_view.h"
#include "ui/common/control_ids.h"
#include "ui/common/help.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/main_window/key_cap_button.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/main_controls.h"
#include "ui/main_window/main_window.h"
#include "ui/common/texts.h"
#include "ui/main_window/tray_icon.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

constexpr const char* kNormalPicture = "main_normal.jpg";
constexpr const char* kOverPicture = "main_over.jpg";
constexpr const char* kDownPicture = "main_down.jpg";
constexpr const char* kDisabledPicture = "main_disable.jpg";

// The caption style of the main window's text buttons (colours as red, green, blue).
CPngButton::TextStyle MainTextStyle(int pointSize, const char* face) {
  CPngButton::TextStyle style = DialogCaptionStyle(pointSize);
  style.face = QString::fromLatin1(face);
  return style;
}

// Picture buttons named by a language text: what the picture stands for.
const std::pair<int, const char*> kPictureNames[] = {
    {kIdWebLink, "MAIN_LINK_WEB"},         {kIdNetwork, "MAIN_LINK_WEB"},
    {kIdFacebookLink, "MAIN_LINK_FACEBOOK"}, {kIdTwitterLink, "MAIN_LINK_TWITTER"},
    {kIdProfiles, "PROFILE_DLG_TITLE"},    {kIdLockCaps, "MAIN_LAMP_CAPS"},
    {kIdLockNum, "MAIN_LAMP_NUM"},         {kIdLockScroll, "MAIN_LAMP_SCROLL"},
    {kIdLockAb, "MAIN_LAMP_GAME"},         {kIdFlipIndicator, "MAIN_FLIP_INDICATOR"},
    {kIdFlip1, "MAIN_FLIP_F"},             {kIdFlip2, "MAIN_FLIP_D"},
    {kIdVersion, "MAIN_VERSION_PLATE"},    {kIdReport1, "MAIN_REPORT_RATE1"},
    {kIdReport2, "MAIN_REPORT_RATE2"},     {kIdReport3, "MAIN_REPORT_RATE3"},
    {kIdReport4, "MAIN_REPORT_RATE4"},
};

constexpr int kTextPointSize = 10;
constexpr int kVersionPointSize = 8;

}  // namespace

void MainWindow::MakeControls() {
  for (const MainControl& control : MainControls()) {
    const bool keyLike = control.kind == MainControlKind::kKey || control.kind == MainControlKind::kGKey ||
                         control.kind == MainControlKind::kDKey || control.kind == MainControlKind::kFn;
    CPngButton* button = keyLike ? new KeyCapButton(this) : new CPngButton(this);
    SetControlId(button, control.id);
    if (control.kind == MainControlKind::kText) button->SetTextStyle(MainTextStyle(kTextPointSize, "Arial Unicode MS"));
    buttons_[control.id] = button;
  }
  buttons_[kIdProfiles]->SetTextStyle(MainTextStyle(kTextPointSize, "Arial Unicode MS"));
  buttons_[kIdVersion]->SetTextStyle(MainTextStyle(kVersionPointSize, "Verdana Unicode MS"));
  buttons_[kIdVersion]->setEnabled(false);
  progress_ = new ApplyProgressView(SkinFolder(), this);
  auto* usb = new QLabel(this);
  SetControlId(usb, kIdUsbStatic);
  awayNote_ = new QLabel(this);
  SetControlId(awayNote_, kIdAwayNote);
  awayNote_->setTextFormat(Qt::PlainText);
  awayNote_->setWordWrap(true);
  awayNote_->setAlignment(Qt::AlignCenter);
  awayNote_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the commands it names can be copied
  awayNote_->setStyleSheet(QStringLiteral("QLabel { color: #ffffff; background: rgba(18, 20, 24, 235); border: 1px solid %1;"
                                          " border-radius: 8px; padding: 14px; font-size: 11pt; }")
                               .arg(SkinFocusColour().name()));
  awayNote_->hide();
}

void MainWindow::LayoutControls() {
  const std::string& ini = GetAppPaths().mainSkinFile;
  const ImageSheet* normal = Sheet(kNormalPicture);
  const ImageSheet* over = Sheet(kOverPicture);
  const ImageSheet* down = Sheet(kDownPicture);
  const ImageSheet* disabled = Sheet(kDisabledPicture);
  for (const MainControl& control : MainControls()) {
    CPngButton* button = buttons_[control.id];
    LayoutImageButton(*button, ini, kLayoutSection, control.layoutKey, normal, over, down, disabled, over);
    // A control the skin leaves at (1,1) is not part of this skin.
    if (button->geometry().topLeft() == QPoint(1, 1)) button->hide();
  }
  // Lock lamps and the version plate are pictures; the flip indicator too.
  for (int id : {kIdLockCaps, kIdLockNum, kIdLockScroll, kIdLockAb, kIdFlipIndicator, kIdVersion}) {
    buttons_[id]->setEnabled(false);
  }
  LayoutControl(*progress_, ini, kLayoutSection, "CONTROL_JDTStatic");
  auto* usb = FindControl<QLabel>(this, kIdUsbStatic);
  LayoutControl(*usb, ini, kLayoutSection, "CONTROL_UsbStatic");
  QPalette palette = usb->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  usb->setPalette(palette);
  usb->setAlignment(Qt::AlignCenter);
}

void MainWindow::ShowAwayNote() {
  if (!awayNote_) return;
  const bool away = !session_->Connected();
  awayNote_->setVisible(away);
  if (!away) {
    awayCheck_.stop();
    return;
  }
  const int language = GetLanguageIndex();
  const std::string reason = session_->AwayReason();
  awayNote_->setText(reason.empty() ? LangText("MAIN_NO_DEVICE_PROMPT", language)
                                    : LangText("MAIN_NO_ACCESS_PROMPT", language) + QStringLiteral("\n\n") + Q(reason));
  // Over the middle of the key view, the keys' area being where the keyboard would show.
  QRect keys;
  for (const auto& key : MainKeyButtons()) keys |= buttons_[key.controlId]->geometry();
  const int width = keys.width() * 3 / 5;
  const int height = std::min(awayNote_->heightForWidth(width), keys.height());
  awayNote_->setGeometry(keys.center().x() - width / 2, keys.center().y() - height / 2, width, height);
  awayNote_->raise();
  // The reason can change without a word to the window (a rule installed, the
  // keyboard plugged in without access): looked at again while the note shows.
  if (isVisible() && !awayCheck_.isActive()) awayCheck_.start(kAwayCheckMs);
}

void MainWindow::LoadTexts(int languageIndex) {
  setWindowTitle(LangText("MAIN_CAPTION", languageIndex));
  for (const MainControl& control : MainControls()) {
    if (control.textKey) buttons_[control.id]->SetCaption(LangText(control.textKey, languageIndex));
  }
  buttons_[kIdHelp]->SetTooltipText(LangText("MAIN_HELP_PROMPT", languageIndex), true);
  // The globe is the homepage link; the address it opens stands under its purpose.
  buttons_[kIdWebLink]->SetTooltipText(LangText("MAIN_HOMEPAGE_PROMPT", languageIndex) + QStringLiteral("\n") +
                                           WebLinkTarget(links_[0], languageIndex).toDisplayString(),
                                       true);
  buttons_[kIdMinimize]->SetTooltipText(LangText("MAIN_MINIMIZE_PROMPT", languageIndex), true);
  buttons_[kIdClose]->SetTooltipText(LangText("MAIN_CLOSE_PROMPT", languageIndex), true);
  buttons_[kIdMenu]->SetTooltipText(LangText("MAIN_MENU_PROMPT", languageIndex), true);
  buttons_[kIdApply]->SetTooltipText(LangText("MAIN_APPLY_PROMPT", languageIndex), true);
  buttons_[kIdFlip1]->SetTooltipText(LangText("MAIN_FLIP_F_PROMPT", languageIndex), true);
  buttons_[kIdFlip2]->SetTooltipText(LangText("MAIN_FLIP_D_PROMPT", languageIndex), true);
  for (const auto& [id, key] : kPictureNames) buttons_[id]->SetKeyName(LangText(key, languageIndex));
  // Keys are named as printed on them; their tips (the assignment) describe them.
  for (const auto& key : MainKeyButtons()) buttons_[key.controlId]->SetKeyName(Q(KeyName(key.code, languageIndex)));
  for (std::size_t g = 0; g < kGKeyButtonCount; ++g)
    buttons_[GKeyButtons()[g]]->SetKeyName(QStringLiteral("G%1").arg(g + 1));
  for (int d = 0; d < kDKeyCount; ++d) buttons_[kIdFirstD + d]->SetKeyName(QStringLiteral("D%1").arg(d + 1));
  buttons_[kIdFn]->SetKeyName(QStringLiteral("Fn"));
  FindControl<QLabel>(this, kIdUsbStatic)->setText(LightText("Usb", languageIndex));
  tray_->SetTooltip(LangText("KEYBOARD_TRAY_DESC", languageIndex));
  // Key names and assignment texts are language texts too.
  RefreshCaptions(languageIndex);
  ShowAwayNote();
}

void MainWindow::RefreshCaptions(int languageIndex) {
  std::scoped_lock lock(shownMutex_);
  RefreshKeyCaptions(shown_, ViewTableOf(session_->ActiveProfile()), *this, languageIndex);
}

void MainWindow::ApplyFlip() {
  for (int i = 0; i < kFlippedFKeyCount; ++i) actions_->SetEnabled(kIdFirstF + i, flip_ == 0);
  for (int i = 0; i < kDKeyCount; ++i) actions_->SetEnabled(kIdFirstD + i, flip_ == 1);
  // The two halves of the switch: the group in use is the chosen one.
  buttons_[kIdFlip1]->SetSelected(flip_ == 0, true);
  buttons_[kIdFlip2]->SetSelected(flip_ == 1, true);
  // The indicator is a picture: its disabled picture for flip 1, its normal one for 0.
  CPngButton* indicator = buttons_[kIdFlipIndicator];
  const ImageSheet* sheet = Sheet(flip_ == 1 ? kDisabledPicture : kNormalPicture);
  const QPoint at = indicator->SheetPosition();
  indicator->SetImagesAt(at.x(), at.y(), sheet, sheet, sheet, sheet, sheet);
}

void MainWindow::ShowProfileSelected(int profile) {
  for (int i = 0; i < kHardwareProfileCount; ++i) buttons_[kProfileButtons[i]]->SetSelected(i == profile, true);
}

void MainWindow::RebuildKeyView() {
  RefreshCaptions(GetLanguageIndex());
  ApplyFlip();
}

// The panel takes its controls' places from the skin and paints on the key, G and
// Fn buttons while it is open.
void MainWindow::MakeLightingPanel(int languageIndex) {
  LightingPanel::Host host;
  host.window = this;
  host.session = session_;
  for (const MainControl& control : MainControls()) {
    if (control.kind == MainControlKind::kKey || control.kind == MainControlKind::kGKey ||
        control.kind == MainControlKind::kFn)
      host.keyButtons[control.id] = buttons_[control.id];
  }
  for (int i = 0; i < 4; ++i) host.reportButtons[static_cast<std::size_t>(i)] = buttons_[kReportButtons[i]];
  host.rebuildAssignmentView = [this] { RebuildKeyView(); };
  lighting_ = std::make_unique<LightingPanel>(std::move(host), languageIndex);
}

bool MainWindow::LightingOpen() const { return lighting_ && lighting_->IsOpen(); }

std::vector<SkinPictureRequest> MainWindow::PicturesAhead(qreal ratio) {
  const AppPaths& paths = GetAppPaths();
  return CBaseDialog::PicturesAhead(Q(paths.mainSkinFile), Q(paths.skinsFolder),
                                    {kNormalPicture, kOverPicture, kDownPicture, kDisabledPicture}, ratio);
}

}  // namespace tarvolin::ui
