// Creation of the lighting panel's controls: places from section BUTTONINFO of the
// window's skin file, texts from section LIGHT, pictures from the skin folder.
#include <QComboBox>

#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/light_record.h"
#include "ui/common/control_ids.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/lighting/panel_picture.h"
#include "widgets/base_dialog.h"
#include "widgets/bitmap_slider.h"
#include "widgets/caption_style.h"
#include "widgets/color_static.h"
#include "widgets/png_button.h"
#include "widgets/skin_color_btn.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_picture.h"
#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace ids = light_ids;

namespace {

const QColor kLabelColour(0xc9, 0xce, 0xd6);
constexpr int kTextButtonPoints = 10;  // as the window's other text buttons

// Only the weight is set here; family and size stay unset, so Qt resolves them from the fonts in
// force.
QFont HeadingFont() {
  QFont f;
  f.setBold(true);
  return f;
}

// Controls named by a text of section LIGHT (the switch and sliders as their labels).
const std::pair<int, const char*> kControlNames[] = {
    {ids::kSwitch, "Deng"},        {ids::kBrightness, "Light"},          {ids::kSpeed, "Speed"},
    {ids::kEffectList, "Effect"},  {ids::kUserModeList, "UserModeList"}, {ids::kPaint, "ToolPaint"},
    {ids::kErase, "ToolErase"},    {ids::kTriggerSingle, "TriggerSingle"}, {ids::kTriggerGrid, "TriggerGrid"},
    {1155, "ColourAOption"},       {1158, "ColourAOption"},
};

// Packs the colour with red in the low byte, then green, then blue, and drops alpha: (0xc9, 0xce,
// 0xd6) becomes 0xd6cec9. The casts come before the shifts, so the bytes are shifted as
// LightColour values.
LightColour ToLightColour(const QColor& c) {
  return static_cast<LightColour>(c.red()) | static_cast<LightColour>(c.green()) << 8 |
         static_cast<LightColour>(c.blue()) << 16;
}

}  // namespace

// Loads a picture on its first use and keeps it under its file name. The reference returned stays
// good while more pictures are added, because std::map does not move its nodes.
const QPixmap& LightingPanel::Pixmap(const QString& name) {
  auto it = pictures_.find(name);
  if (it == pictures_.end())
    it = pictures_.emplace(name, RequireSkinPixmap(host_.window->SkinFolder() + name, ScreenPixelRatio())).first;
  return it->second;
}

// Places a label and registers it, but sets no text: ReloadTexts does that from textKeys_. A label
// with an empty text key is left out of that map, so it stays blank in every language.
ColorStatic* LightingPanel::AddLabel(const Label& label) {
  auto* l = new ColorStatic(host_.window);
  l->SetTextColor(kLabelColour);
  LayoutControl(*l, host_.window->SkinIniPath().toStdString(), kLayoutSection, label.layoutKey);
  if (*label.textKey != '\0') textKeys_[label.id] = label.textKey;
  controls_[label.id] = l;
  SetControlId(l, label.id);
  return l;
}

// The caller connects Clicked on the returned picture. `on` is the state a screen reader is told,
// so it has to agree with the picture passed: an "up" picture goes with false.
PanelPicture* LightingPanel::AddPicture(int id, const char* layoutKey, const QString& picture, bool on) {
  auto* p = new PanelPicture(host_.window);
  p->ShowPicture(picture, Pixmap(picture), on);
  LayoutControl(*p, host_.window->SkinIniPath().toStdString(), kLayoutSection, layoutKey);
  SetControlId(p, id);
  controls_[id] = p;
  return p;
}

// Wires the picker to one operation of the light record. Several buttons may share an operation,
// as the three made with kColourA do; the button itself is captured only to ask for its automatic
// colour.
CSkinColorBtn* LightingPanel::AddColourButton(int id, const char* layoutKey, LightOp op) {
  auto* b = new CSkinColorBtn(host_.window);
  LayoutControl(*b, host_.window->SkinIniPath().toStdString(), kLayoutSection, layoutKey);
  SetControlId(b, id);
  controls_[id] = b;
  // The automatic choice (an invalid colour) stands for the picker's automatic colour.
  connect(b, &CSkinColorBtn::ColorChosen, this, [this, b, op](const QColor& chosen) {
    const QColor colour = chosen.isValid() ? chosen : b->AutomaticColor();
    // Pure red goes out as 0x0000ff and pure blue as 0xff0000. The repainting sits in the
    // callback, which runs once the keyboard took the edit, so a failed write does not colour the
    // key buttons. The effect is asked for at that moment and not at the click, since it may have
    // changed in between.
    Edit({op, static_cast<int>(ToLightColour(colour))}, [this, colour] {
      // The per-key effect frames its lit keys in the user colour; the other
      // effects show the colour just chosen on every key.
      if (IsOpen() && SelectedEffect() == kEffectUserKeys) PaintKeysIfPerKey();
      else if (IsOpen()) FrameAllKeys(host_.keyButtons, colour);
      ShowColourControls();
    });
  });
  return b;
}

// A command button in the window's text-button look, captioned from section LIGHT.
CPngButton* LightingPanel::AddTextButton(int id, const char* layoutKey, const char* textKey) {
  auto* b = new CPngButton(host_.window);
  b->SetTextStyle(DialogCaptionStyle(kTextButtonPoints));
  CBaseDialog& w = *host_.window;
  const ImageSheet* over = w.Sheet("main_over.jpg");
  LayoutImageButton(*b, w.SkinIniPath().toStdString(), kLayoutSection, layoutKey, w.Sheet("main_normal.jpg"), over,
                    w.Sheet("main_down.jpg"), w.Sheet("main_disable.jpg"), over);
  SetControlId(b, id);
  controls_[id] = b;
  // Joins the labels in textKeys_; ReloadTexts tells the two kinds apart by a cast to CPngButton,
  // so the caption follows the language as well.
  textKeys_[id] = textKey;
  return b;
}

// Creates the controls once and files each in controls_ under its id, where Get and ReloadTexts
// look them up. Get casts without a check, so an id must keep the widget type it is given here.
// Texts and the user-mode entries are missing until ReloadTexts runs, which in turn needs every
// control of this method and of BuildColourControls to exist.
void LightingPanel::Build() {
  const std::string ini = host_.window->SkinIniPath().toStdString();
  const Label labels[] = {
      {ids::kSwitchLabel, "CONTROL_DengStatic", "Deng"},     {ids::kBrightnessLabel, "CONTROL_LightStatic", "Light"},
      {ids::kSpeedLabel, "CONTROL_SpeedStatic", "Speed"},    {ids::kDirectionLabel, "CONTROL_BLFXStatic", "FX"},
      {ids::kToolLabel, "CONTROL_USERgjStatic", "Tool"},
  };
  for (const Label& l : labels) AddLabel(l);

  connect(AddPicture(ids::kSwitch, "CONTROL_DengStaPic", "dengup.bmp"), &PanelPicture::Clicked, this,
          &LightingPanel::ToggleOpen);

  auto* effects = new QComboBox(host_.window);
  effects->setStyleSheet(SkinControlStyleSheet());
  SetControlId(effects, ids::kEffectList);
  LayoutControl(*effects, ini, kLayoutSection, "CONTROL_XGcombox");
  // The panel's eventFilter gets this list's events before the list does; the user-mode list below
  // has no such filter.
  effects->installEventFilter(this);
  // This signal also fires when code fills the list or selects an entry; filling_ marks those
  // changes as not the user's.
  connect(effects, &QComboBox::currentIndexChanged, this, &LightingPanel::EffectChosen);
  controls_[ids::kEffectList] = effects;

  const std::pair<int, const char*> sliders[] = {{ids::kBrightness, "CONTROL_LightSlider"},
                                                 {ids::kSpeed, "CONTROL_SpeedSlider"}};
  for (const auto& [id, key] : sliders) {
    auto* s = new CBitmapSlider(host_.window);
    s->SetChannel(Pixmap("slider_channel.png"));
    // Both sliders share one range, but speed runs the other way round: ShowSlider puts it at
    // kMaxLevel minus the mirror's speed, so a mirror speed of 0 sits at position kMaxLevel, while
    // brightness is shown as it is.
    s->SetRange(0, kMaxLevel);
    // Also creates the slider's entry in sliderWrites_. WriteSlider and ShowSlider fetch that
    // entry with at(), which throws if it is missing, so a new slider must pass through here
    // before either is called for it.
    ConnectSlider(s, id);
    SetControlId(s, id);
    LayoutControl(*s, ini, kLayoutSection, key);
    controls_[id] = s;
  }

  // Left and right are the starting pictures; DirectionPictures names other pairs for effects that
  // spread and gather or run up and down.
  connect(AddPicture(ids::kDirectionFirst, "CONTROL_BLFXLStaPic", "leftup.bmp"), &PanelPicture::Clicked, this,
          [this] { DirectionChosen(kVariantFirst); });
  connect(AddPicture(ids::kDirectionSecond, "CONTROL_BLFXRStaPic", "rightup.bmp"), &PanelPicture::Clicked, this,
          [this] { DirectionChosen(kVariantSecond); });
  // Paint starts as the chosen tool, hence the "down" picture together with true; erase starts
  // "up" and off.
  connect(AddPicture(ids::kPaint, "CONTROL_USERgjStaPic1", "user1down.bmp", true), &PanelPicture::Clicked, this,
          [this] { ToolChosen(kToolPaint); });
  connect(AddPicture(ids::kErase, "CONTROL_USERgjStaPic2", "user2up.bmp"), &PanelPicture::Clicked, this,
          [this] { ToolChosen(kToolErase); });

  auto* modes = new QComboBox(host_.window);
  modes->setStyleSheet(SkinControlStyleSheet());
  SetControlId(modes, ids::kUserModeList);
  LayoutControl(*modes, ini, kLayoutSection, "CONTROL_umCombo");
  // The list is still empty at this point. ReloadTexts adds its kUserSlots entries, because their
  // names depend on the language.
  connect(modes, &QComboBox::currentIndexChanged, this, &LightingPanel::UserModeChosen);
  controls_[ids::kUserModeList] = modes;

  // Screen readers that follow a label's buddy find the control it names.
  for (const auto& [label, control] : {std::pair{ids::kSwitchLabel, ids::kSwitch},
                                       std::pair{ids::kBrightnessLabel, ids::kBrightness},
                                       std::pair{ids::kSpeedLabel, ids::kSpeed}})
    Get<ColorStatic>(label)->setBuddy(controls_.at(control));

  connect(AddTextButton(ids::kAllOn, "CONTROL_LEDsjsStaPic", "LEDOFF"), &QAbstractButton::clicked, this,
          [this] { AllKeys(true); });
  connect(AddTextButton(ids::kAllOff, "CONTROL_HXsjsStaPic", "DC"), &QAbstractButton::clicked, this,
          [this] { AllKeys(false); });

  BuildColourControls();
}

// The colours group (colours A to E, their multicolour toggles, the preset
// colours), and controls for the record's other fields, which no effect shows;
// each is wired to its operation.
void LightingPanel::BuildColourControls() {
  // The ids that exist before this method adds its own. The loop at the end compares against them,
  // so the snapshot has to be taken ahead of the first AddLabel.
  std::vector<int> before;
  for (const auto& [id, control] : controls_) before.push_back(id);
  const Label labels[] = {
      {ids::kColourHeading, "CONTROL_ColourHeading", "Colours"}, {ids::kColourNote, "CONTROL_ColourNote", "ColourNote"},
      {1151, "CONTROL_FYYSStatic", "ColourA"},   {1161, "CONTROL_USERjsStatic", "ColourB"},
      {1159, "CONTROL_USERysStatic", "ColourC"}, {1186, "CONTROL_TSysStatic", "ColourD"},
      {1190, "CONTROL_CDysStatic", "ColourE"},   {1154, "CONTROL_HXysStatic", ""},
      {1157, "CONTROL_JTysStatic", ""},          {1176, "CONTROL_FYSJSStatic", ""},
      {1181, "CONTROL_FYdjcfStatic", ""},        {1182, "CONTROL_FYggcfStatc", ""},
      {1184, "CONTROL_FYCFStatic", ""},          {1189, "CONTROL_TSsjsStatic", ""},
      {1193, "CONTROL_CDsjsStatic", ""},
  };
  for (const Label& l : labels) AddLabel(l);
  Get<ColorStatic>(ids::kColourHeading)->setFont(HeadingFont());

  // All three write colour A, but only 1152 belongs to the colours group. The other two end up in
  // optionControls_.
  for (const auto& [id, key] : {std::pair{1152, "CONTROL_FYYSButton"}, std::pair{1155, "CONTROL_HXysButton"},
                                std::pair{1158, "CONTROL_JTysButton"}})
    AddColourButton(id, key, LightOp::kColourA);
  AddColourButton(1160, "CONTROL_USERysButton", LightOp::kColourC);
  AddColourButton(1162, "CONTROL_USERjsButton", LightOp::kColourB);
  AddColourButton(1187, "CONTROL_TSysButton", LightOp::kColourD);
  AddColourButton(1191, "CONTROL_CDysButton", LightOp::kColourE);

  for (const auto& [id, key] : {std::pair{ids::kMulticolour, "CONTROL_FYSJSStaPic"},
                                std::pair{ids::kColourDMulti, "CONTROL_TSsjsStaPic"},
                                std::pair{ids::kColourEMulti, "CONTROL_CDsjsStaPic"}}) {
    const int which = id;
    // The toggles share one handler, which gets the id to know which colour was clicked.
    connect(AddPicture(id, key, "sjsup.bmp"), &PanelPicture::Clicked, this, [this, which] { MulticolourClicked(which); });
    // One key serves twice: ReloadTexts uses it for the tooltip and for the accessible name.
    tipKeys_[id] = "Multicolour";
  }
  // The two pictures are alternatives for one field: single writes 0 and grid writes 1. Neither
  // starts on; ShowColourControls runs after a successful edit.
  for (const auto& [id, key, trigger] : {std::tuple{ids::kTriggerSingle, "CONTROL_FYdjcfStaPic", 0},
                                         std::tuple{ids::kTriggerGrid, "CONTROL_FYggcfStaPic", 1}}) {
    const int value = trigger;
    connect(AddPicture(id, key, "sjsup.bmp"), &PanelPicture::Clicked, this,
            [this, value] { Edit({LightOp::kTrigger, value}, [this] { ShowColourControls(); }); });
  }
  const char* presets[] = {"CONTROL_HONGPIC", "CONTROL_HUANGPIC", "CONTROL_LVPIC", "CONTROL_LANPIC"};
  const char* presetPictures[] = {"hong", "huang", "lv", "lan"};
  const char* presetTips[] = {"PresetRed", "PresetYellow", "PresetGreen", "PresetBlue"};
  // The index ties everything together: it picks the layout key, picture and tip, is added to
  // kPresetFirst for the id, and is the value sent. For i = 2 that is id 1196, CONTROL_LVPIC,
  // hong's third neighbour lv.bmp, PresetGreen and value 2. The arrays hold four entries, so
  // kPresetColours must not exceed 4.
  for (int i = 0; i < kPresetColours; ++i) {
    tipKeys_[ids::kPresetFirst + i] = presetTips[i];
    connect(AddPicture(ids::kPresetFirst + i, presets[i], QString(presetPictures[i]) + ".bmp"), &PanelPicture::Clicked,
            this, [this, i] { Edit({LightOp::kPresetColour, i}, [this] { ShowColourControls(); }); });
  }
  // Collects what this method made outside the colours group. 1155 and 1180 are new and not in the
  // group, so they go in; 1152 is in the group and kEffectList existed before, so both stay out. A
  // new colour control therefore has to be added to kColourGroup, or it is treated as an option
  // control.
  for (const auto& [id, control] : controls_)
    if (std::find(before.begin(), before.end(), id) == before.end() && !ids::InColourGroup(id)) optionControls_.push_back(id);
}

// Sets every text that depends on the language and can be called again for each change of it. The
// lookups use at(), so an id in the text tables without a control throws.
void LightingPanel::ReloadTexts(int languageIndex) {
  // Stored first, because the lookups below read language_ and not the parameter.
  language_ = languageIndex;
  auto text = [this](const char* key) { return QString::fromStdString(LoadLightText(key, language_)); };
  for (const auto& [id, key] : textKeys_) {
    if (auto* button = qobject_cast<CPngButton*>(controls_.at(id))) button->SetCaption(text(key));
    else static_cast<ColorStatic*>(controls_.at(id))->setText(text(key));
  }
  for (const auto& [id, key] : tipKeys_) controls_.at(id)->setToolTip(text(key));
  // A screen reader's names: the label beside a control, or what a picture stands for.
  for (const auto& [id, key] : kControlNames) controls_.at(id)->setAccessibleName(text(key));
  for (const auto& [id, key] : tipKeys_) controls_.at(id)->setAccessibleName(text(key));
  // These names depend on the effect as well as the language, so they are not in the fixed tables
  // above.
  ShowDirectionNames(SelectedEffect());
  const std::pair<int, const char*> colours[] = {{ids::kColourA, "A"}, {ids::kColourB, "B"}, {ids::kColourC, "C"},
                                                 {ids::kColourD, "D"}, {ids::kColourE, "E"}};
  for (const auto& [id, letter] : colours) {
    auto* b = Get<CSkinColorBtn>(id);
    b->setAccessibleName(QString::fromStdString(FormatWithString(LoadLightText("ColourName", language_), letter)));
    b->setToolTip(QString::fromStdString(FormatWithString(LoadLightText("ColourPick", language_), letter)));
    b->SetAutomaticText(text("ColourAuto"));
    b->SetOtherButtonText(text("ColourOther"));
  }
  ShowSwitchTip();
  // The list entries are language texts too.
  const bool wasFilling = std::exchange(filling_, true);
  auto* modes = Get<QComboBox>(ids::kUserModeList);
  // Rebuilding the list loses the selection: with slot 2, clear() drops it to -1 and the first
  // addItem makes it 0, so it is set back to 2 afterwards. On the first call the list is empty,
  // slot is -1 and nothing ends up selected.
  const int slot = modes->currentIndex();
  modes->clear();
  for (int i = 1; i <= kUserSlots; ++i)
    modes->addItem(QString::fromStdString(LoadLangText("USER_MODE" + std::to_string(i), language_)));
  modes->setCurrentIndex(slot);
  auto* effects = Get<QComboBox>(ids::kEffectList);
  // Entries are renamed in place, which keeps the selection. The effect id in the item data is the
  // text key: effect 5 reads text "5".
  for (int i = 0; i < effects->count(); ++i)
    effects->setItemText(i, QString::fromStdString(LoadModeText(std::to_string(effects->itemData(i).toInt()), language_)));
  // Puts back the earlier value instead of false, so a caller that is itself filling a list stays
  // marked as doing so.
  filling_ = wasFilling;
}

}  // namespace tarvolin::ui
