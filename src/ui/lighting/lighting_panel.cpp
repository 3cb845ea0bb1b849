// What the lighting panel does: its refresh from the mirror, the user's choices,
// opening and closing, and the key view while it is open.
#include "ui/lighting/lighting_panel.h"

#include <QComboBox>
#include <QKeyEvent>

#include "core/keys/key_lists.h"
#include "core/lang/language.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/light_record.h"
#include "core/lighting/light_settings.h"
#include "core/platform/app_paths.h"
#include "ui/common/control_ids.h"
#include "ui/lighting/lighting_visibility.h"
#include "ui/lighting/panel_picture.h"
#include "widgets/base_dialog.h"
#include "widgets/bitmap_slider.h"
#include "widgets/png_button.h"
#include "widgets/skin_color_btn.h"
#include "widgets/skin_layout.h"

namespace tarvolin::ui {

namespace ids = light_ids;

namespace {

QColor ToQColor(LightColour c) {
  const ColourBytes b = ColourToBytes(c);
  return QColor(b[0], b[1], b[2]);
}

// Controls of each group of the visibility table.
constexpr int kBrightnessGroup[] = {ids::kBrightnessLabel, ids::kBrightness};
constexpr int kSpeedGroup[] = {ids::kSpeedLabel, ids::kSpeed};
constexpr int kDirectionGroup[] = {ids::kDirectionLabel, ids::kDirectionFirst, ids::kDirectionSecond};
constexpr int kPerKeyGroup[] = {ids::kToolLabel, ids::kPaint, ids::kErase, ids::kUserModeList, ids::kAllOn, ids::kAllOff};

}  // namespace

LightingPanel::LightingPanel(Host host, int languageIndex)
    : QObject(host.window), host_(std::move(host)), mirror_(host_.session->Lighting()) {
  profile_ = mirror_.SelectedProfile;
  refreshTimer_.setSingleShot(true);
  refreshTimer_.setInterval(0);
  connect(&refreshTimer_, &QTimer::timeout, this, &LightingPanel::KeyboardRefreshDue);
  Build();
  ReloadTexts(languageIndex);
  ApplyVisibility(0);
}

LightingPanel::~LightingPanel() = default;

QWidget* LightingPanel::Control(int controlId) const { return Get<QWidget>(controlId); }

void LightingPanel::ReadAll() { Track(host_.session->ReadLighting(profile_), {}); }

void LightingPanel::Track(SessionRequestId id, Asked asked) {
  if (id != 0) asked_[id] = std::move(asked);  // 0: the session is stopping
}

void LightingPanel::Edit(const LightEdit& edit, std::function<void()> shown, bool continues) {
  Asked asked;
  asked.op = edit.op;
  asked.edit = true;
  asked.shown = std::move(shown);
  Track(host_.session->EditLighting(edit, continues), std::move(asked));
}

bool LightingPanel::OnResult(const SessionResult& result) {
  const auto it = asked_.find(result.request);
  if (result.request == 0 || it == asked_.end()) return false;
  const Asked asked = std::move(it->second);
  asked_.erase(it);
  mirror_ = host_.session->Lighting();
  const bool slider = asked.edit && (asked.op == LightOp::kBrightness || asked.op == LightOp::kSpeed);
  const int sliderId = asked.op == LightOp::kBrightness ? ids::kBrightness : ids::kSpeed;
  if (slider) SliderWritten(sliderId, result.Ok());
  if (result.Ok()) {
    if (asked.shown) {
      asked.shown();
    } else {
      Refresh();
    }
    return false;
  }
  // An edit the lighting as it is rules out changed nothing, here or in the
  // keyboard: only the effect list, which the user moved, goes back.
  if (asked.edit && result.code == SessionCode::kRefused && !result.sent) {
    if (asked.op == LightOp::kEffect) Refresh();
    return false;
  }
  if (asked.edit && result.code != SessionCode::kCancelled) AfterFailedWrite(result);
  Refresh();
  return asked.edit && result.code != SessionCode::kCancelled;
}

void LightingPanel::AfterFailedWrite(const SessionResult& result) {
  for (const auto& [id, asked] : asked_) {
    if (asked.edit) host_.session->Cancel(id);
  }
  // Another program held the keyboard all along: nothing was written, and a read
  // now would only wait for it again.
  if (result.code == SessionCode::kBusy) return;
  Track(host_.session->ReadLighting(), {});
}

void LightingPanel::ArmKeyboardRefresh() {
  QMetaObject::invokeMethod(this, [this] { refreshTimer_.start(); }, Qt::QueuedConnection);
}

void LightingPanel::KeyboardRefreshDue() {
  refreshTimer_.stop();
  Track(host_.session->RefreshLighting(), {});
}

void LightingPanel::SelectProfile(int profile) {
  if (profile >= 0 && profile < kHardwareProfiles) profile_ = profile;
}

bool LightingPanel::IsOpen() const { return mirror_.panelOpen; }

void LightingPanel::ToggleOpen() {
  if (IsOpen()) Close();
  else Open();
}

void LightingPanel::Open() {
  WritePanelOpen(GetAppPaths().settingsFile, true);
  mirror_.panelOpen = true;
  host_.session->SetLightingPanelOpen(true);
  shownOpen_ = true;
  ShowPicture(ids::kSwitch, "dengdown.bmp", true);
  ShowSwitchTip();
  ClearKeyFrames(host_.keyButtons);
  ApplyVisibility(SelectedEffect());
  PaintKeysIfPerKey();
}

void LightingPanel::Close() {
  WritePanelOpen(GetAppPaths().settingsFile, false);
  mirror_.panelOpen = false;
  host_.session->SetLightingPanelOpen(false);
  shownOpen_ = false;
  ShowPicture(ids::kSwitch, "dengup.bmp", false);
  ShowSwitchTip();
  ClearKeyFrames(host_.keyButtons);
  if (host_.rebuildAssignmentView) host_.rebuildAssignmentView();
  ApplyVisibility(0);
}

bool LightingPanel::KeyClicked(int controlId) {
  if (!IsOpen()) return false;
  const auto& gKeys = GKeyButtons();
  if (std::find(gKeys.begin(), gKeys.end(), controlId) != gKeys.end()) return false;
  // D1..D6 have no LED of their own; they light LED 0 as a G key does. Outside
  // the per-key effect the session refuses the click, and it does nothing.
  const bool dKey = controlId >= kIdFirstD && controlId < kIdFirstD + kDKeyCount;
  Edit({LightOp::kToggleKey, dKey ? gKeys.front() : controlId}, [this] {
    // Keys that share an LED change together, so every frame is drawn again.
    if (IsOpen()) PaintKeyFrames(host_.keyButtons, mirror_);
  });
  return true;
}

void LightingPanel::ReportRateClicked(int rate) {
  Asked asked;
  asked.op = LightOp::kReportRate;
  asked.edit = true;
  asked.shown = [this] { ShowReportRate(); };
  Track(host_.session->SetReportRate(rate), std::move(asked));
}

void LightingPanel::ResetDefault() {
  Edit({LightOp::kResetDefault, 0}, [this] { Refresh(); });
}

// The effect the panel treats as selected: none while the effect list is empty
// (the keyboard could not be read).
int LightingPanel::SelectedEffect() const {
  return mirror_.effectList.empty() ? 0 : mirror_.effect;
}

void LightingPanel::ShowPicture(int id, const QString& name, bool on) {
  if (auto* p = Get<PanelPicture>(id)) p->ShowPicture(name, Pixmap(name), on);
}

void LightingPanel::Refresh() {
  const LightState& s = mirror_;
  if (s.effectList != listed_) FillEffectList();
  ShowReportRate();
  ShowSlider(ids::kBrightness);
  ShowSlider(ids::kSpeed);
  ShowPicture(ids::kSwitch, IsOpen() ? "dengdown.bmp" : "dengup.bmp", IsOpen());
  ShowSwitchTip();
  if (IsOpen()) ClearKeyFrames(host_.keyButtons);
  // The flag follows the settings file at every read; when the file says closed
  // (it could not be written) the keys get their assignment view back.
  if (shownOpen_ && !IsOpen()) {
    ClearKeyFrames(host_.keyButtons);
    if (host_.rebuildAssignmentView) host_.rebuildAssignmentView();
  }
  shownOpen_ = IsOpen();
  ShowDirection(SelectedEffect());
  ShowTools();
  ShowColourControls();
  {
    const bool wasFilling = std::exchange(filling_, true);
    auto* effects = Get<QComboBox>(ids::kEffectList);
    effects->setCurrentIndex(s.effectList.empty() ? -1 : effects->findData(s.effect));
    Get<QComboBox>(ids::kUserModeList)->setCurrentIndex(s.userSlot);
    filling_ = wasFilling;
  }
  ApplyVisibility(IsOpen() ? SelectedEffect() : 0);
  PaintKeysIfPerKey();
}

void LightingPanel::FillEffectList() {
  const bool wasFilling = std::exchange(filling_, true);
  auto* effects = Get<QComboBox>(ids::kEffectList);
  effects->clear();
  listed_ = mirror_.effectList;
  for (const EffectListEntry& e : listed_)
    effects->addItem(QString::fromStdString(LoadModeText(std::to_string(e.effect), language_)), e.effect);
  filling_ = wasFilling;
}

void LightingPanel::ShowReportRate() {
  for (int i = 0; i < static_cast<int>(host_.reportButtons.size()); ++i)
    if (auto* b = host_.reportButtons[static_cast<std::size_t>(i)]) b->SetSelected(i == mirror_.reportRate, true);
}

// Pictures of the effect's two directions, the chosen one pressed, at the
// places that effect uses.
void LightingPanel::ShowDirection(int effect) {
  const DirectionPictureNames names = DirectionPictures(effect);
  const bool first = mirror_.variant == kVariantFirst;
  ShowPicture(ids::kDirectionFirst, QString::fromUtf8(first ? names.firstDown : names.firstUp), first);
  ShowPicture(ids::kDirectionSecond, QString::fromUtf8(first ? names.secondUp : names.secondDown), !first);
  const std::string suffix(DirectionLayoutSuffix(effect));
  const std::string ini = host_.window->SkinIniPath().toStdString();
  LayoutControlPosition(*Control(ids::kDirectionLabel), ini, kLayoutSection, "CONTROL_BLFXStatic" + suffix);
  LayoutControlPosition(*Control(ids::kDirectionFirst), ini, kLayoutSection, "CONTROL_BLFXLStaPic" + suffix);
  LayoutControlPosition(*Control(ids::kDirectionSecond), ini, kLayoutSection, "CONTROL_BLFXRStaPic" + suffix);
  ShowDirectionNames(effect);
}

// The two directions are named by what they do in this effect.
void LightingPanel::ShowDirectionNames(int effect) {
  const DirectionPictureNames names = DirectionPictures(effect);
  Control(ids::kDirectionFirst)->setAccessibleName(QString::fromStdString(LoadLightText(names.firstText, language_)));
  Control(ids::kDirectionSecond)->setAccessibleName(QString::fromStdString(LoadLightText(names.secondText, language_)));
}

void LightingPanel::ShowTools() {
  const bool paint = mirror_.tool == kToolPaint;
  ShowPicture(ids::kPaint, paint ? "user1down.bmp" : "user1up.bmp", paint);
  ShowPicture(ids::kErase, paint ? "user2up.bmp" : "user2down.bmp", !paint);
}

// The switch says what a click on it does.
void LightingPanel::ShowSwitchTip() {
  const QString tip = QString::fromStdString(LoadLightText(IsOpen() ? "DengClose" : "DengOpen", language_));
  Control(ids::kSwitch)->setToolTip(tip);
  Control(ids::kSwitchLabel)->setToolTip(tip);
}

void LightingPanel::ShowColourControls() {
  const LightState& s = mirror_;
  for (const auto& [id, colour] : {std::pair{1152, s.colourA}, std::pair{1155, s.colourA}, std::pair{1158, s.colourA},
                                   std::pair{1160, s.colourC}, std::pair{1162, s.colourB}, std::pair{1187, s.colourD},
                                   std::pair{1191, s.colourE}})
    Get<CSkinColorBtn>(id)->SetColor(ToQColor(colour));
  auto option = [this](int id, bool on) { ShowPicture(id, on ? "sjsdown.bmp" : "sjsup.bmp", on); };
  option(ids::kMulticolour, s.variantSet);
  option(ids::kColourDMulti, s.colourDMulticolour);
  option(ids::kColourEMulti, s.colourEMulticolour);
  option(ids::kTriggerSingle, s.trigger == 0);
  option(ids::kTriggerGrid, s.trigger == 1);
  const char* presets[] = {"hong", "huang", "lv", "lan"};
  for (int i = 0; i < kPresetColours; ++i)
    ShowPicture(ids::kPresetFirst + i, QString(presets[i]) + (i == s.presetColour ? "ok.bmp" : ".bmp"), i == s.presetColour);
}

void LightingPanel::ApplyVisibility(int effect) {
  const PanelGroups g = PanelVisibility(effect, IsOpen());
  auto show = [this](std::span<const int> group, bool visible) {
    for (int id : group) Control(id)->setVisible(visible);
  };
  Control(ids::kEffectList)->setVisible(g.effectList);
  show(kBrightnessGroup, g.brightness);
  show(kSpeedGroup, g.speed);
  show(kDirectionGroup, g.direction);
  show(kPerKeyGroup, g.perKeyTools);
  for (int id : ids::kColourGroup) Control(id)->setVisible(g.colours);
  for (int id : optionControls_) Control(id)->setVisible(false);
  // The switch and its label are always there.
  Control(ids::kSwitch)->setVisible(true);
  Control(ids::kSwitchLabel)->setVisible(true);
}

void LightingPanel::PaintKeysIfPerKey() {
  if (IsOpen() && SelectedEffect() == kEffectUserKeys) PaintKeyFrames(host_.keyButtons, mirror_);
}

void LightingPanel::EffectChosen(int index) {
  if (filling_ || index < 0) return;
  // An effect the application does not know is listed but never sent (the
  // session refuses it); the list then goes back to what the keyboard holds.
  Edit({LightOp::kEffect, Get<QComboBox>(ids::kEffectList)->itemData(index).toInt()}, [this] {
    ShowDirection(SelectedEffect());
    if (!IsOpen()) return;
    ClearKeyFrames(host_.keyButtons);
    PaintKeysIfPerKey();
    ApplyVisibility(SelectedEffect());
  });
}

void LightingPanel::UserModeChosen(int index) {
  if (filling_ || index < 0) return;
  Edit({LightOp::kUserSlot, index}, [this] { PaintKeysIfPerKey(); });
}

void LightingPanel::DirectionChosen(int variant) {
  Edit({LightOp::kVariant, variant}, [this] { ShowDirection(SelectedEffect()); });
}

void LightingPanel::ToolChosen(int tool) {
  Edit({LightOp::kTool, tool}, [this] { ShowTools(); });
}

void LightingPanel::AllKeys(bool on) {
  Edit({LightOp::kAllKeys, on ? 1 : 0}, [this] { PaintKeysIfPerKey(); });
}

void LightingPanel::MulticolourClicked(int id) {
  if (id != ids::kMulticolour) {
    Edit({id == ids::kColourDMulti ? LightOp::kToggleColourD : LightOp::kToggleColourE, 0},
         [this] { ShowColourControls(); });
    return;
  }
  Edit({LightOp::kToggleMulticolour, 0}, [this] {
    // Multicolour lights the keys in many colours; single colour shows colour A.
    // The per-key effect keeps its frames of lit keys.
    if (IsOpen()) {
      if (SelectedEffect() == kEffectUserKeys) PaintKeysIfPerKey();
      else if (mirror_.variantSet) ClearKeyFrames(host_.keyButtons);
      else FrameAllKeys(host_.keyButtons, ToQColor(mirror_.colourA));
    }
    ShowColourControls();
  });
}

// The arrow keys would step through a closed list one entry at a time, sending
// an effect for each; they are kept from the lists. Alt+Down (and Space) open it.
bool LightingPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & Qt::AltModifier) return QObject::eventFilter(watched, event);
    switch (key->key()) {
      case Qt::Key_Up:
      case Qt::Key_Down:
      case Qt::Key_Left:
      case Qt::Key_Right: return watched == Control(ids::kEffectList);
      default: break;
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace tarvolin::ui
