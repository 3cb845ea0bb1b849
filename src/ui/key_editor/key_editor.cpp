#include "ui/key_editor/key_editor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTreeWidget>

#include <array>

#include "core/app/record_delay_option.h"
#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/keys/key_names.h"
#include "core/keys/key_search.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/common/history_keys.h"
#include "ui/key_editor/editor_placement.h"
#include "ui/key_editor/key_input_filter.h"
#include "ui/key_editor/mouse_functions.h"
#include "ui/key_editor/on_screen_keyboard.h"
#include "widgets/color_static.h"
#include "widgets/png_button.h"
#include "widgets/arrow_group.h"

namespace tarvolin {

KeyEditor* KeyEditor::open_ = nullptr;

namespace {

// Controls of each tab, by id (labels included).
const std::vector<int>& TabControls(int tab) {
  static const std::array<std::vector<int>, 4> tabs = {{
      {1185, 1186, 1134, 1135, 1127, 1187, 1032, 1132, 1201, 1188, 1189, 1136, 1137, 1209, 1204, 1205},
      {1126, 1200, 1017, 1018, 1019, 1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1133, 1125, 1130, 1208},
      {1128, 1202, 1206},
      {1129, 1203, 1207},
  }};
  return tabs[static_cast<std::size_t>(tab)];
}

// The tab that shows a kind: the default, disabled and the kinds the editor does
// not offer show the single-key tab.
int TabOfKind(std::uint16_t kind) {
  switch (kind) {
    case kAssignPlayMacro: return 1;
    case kAssignMediaKey: return 2;
    case kAssignFunctionKey: return 3;
    default: return 0;
  }
}

}  // namespace

KeyEditor::KeyEditor(QString skinIniPath, QString skinFolder, Document& document, std::recursive_mutex& documentLock,
                     KeyEditorHost& host, int languageIndex, QWidget* parent)
    : CBaseDialog(std::move(skinIniPath), std::move(skinFolder), parent),
      document_(document),
      documentLock_(documentLock),
      host_(host),
      language_(languageIndex),
      input_(std::make_unique<KeyInputFilter>(*this)) {
  setObjectName(QStringLiteral("Tarvolin_DlgComposite"));
  setModal(true);
}

KeyEditor::~KeyEditor() {
  if (open_ == this) open_ = nullptr;
}

bool KeyEditor::Recording() const { return input_->Recorder().Recording(); }

bool KeyEditor::CaptureArmed() const { return input_->Armed(); }

void KeyEditor::Begin(const KeyEditorTarget& target) {
  target_ = target;
  if (!HasSkin()) {
    LoadSkin();
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    controls_.clear();
    BuildControls();
    ConnectControls();
    // The arrows move among the tabs and among the single-key tab's options; the
    // groups go with the controls.
    new ArrowGroup({tabs_[0], tabs_[1], tabs_[2], tabs_[3]}, tabs_[0]);
    new ArrowGroup({keyboardOption_, mouseOption_, defaultOption_, disabledOption_}, keyboardOption_);
  }
  Reset();
  LoadTexts();
  LoadTarget();
  Place();
  dirty_ = false;
  ShowWritable();
  open_ = this;
  show();
  raise();
  activateWindow();
  // The keys start on the single-key tab's "Press a key…" (Space arms it), not on
  // the close glyph, which comes first as read.
  if (capture_->isVisible()) capture_->setFocus(Qt::ActiveWindowFocusReason);
}

int KeyEditor::Open(const KeyEditorTarget& target) {
  Begin(target);
  return exec();
}

void KeyEditor::CloseIfOpen() {
  if (open_) open_->reject();
}

KeyEditor* KeyEditor::OpenEditor() { return open_; }

void KeyEditor::SetLanguage(int languageIndex) {
  language_ = languageIndex;
  if (HasSkin()) LoadTexts();
}

void KeyEditor::Reset() {
  loading_ = true;
  if (Recording()) input_->Recorder().Stop();
  kind_ = kAssignDefault;
  captured_ = kNoKey;
  value_ = 0;
  extra_ = 0;
  mouse_ = false;
  shownTab_ = 0;
  macros_.clear();
  selectedMacro_ = -1;
  nameCounter_ = 0;
  ClearActions(actions_);
  recordDelay_->setChecked(ReadRecordDelayOption(language_) == 1);
  cycles_->setText(QStringLiteral("1"));
  mouseList_->setCurrentIndex(0);
  mediaList_->setCurrentIndex(0);
  functionList_->setCurrentIndex(0);
  keyName_->clear();
  macroList_->clear();
  {
    std::scoped_lock lock(documentLock_);
    for (const MacroRecord& m : document_.macros) {
      MacroRecord copy = m;
      copy.isNew = 0;
      macros_.push_back(std::move(copy));
      macroList_->addItem(QString::fromStdU16String(m.name));
    }
  }
  macroList_->setCurrentIndex(-1);
  macroList_->setEditText(QString());
  loading_ = false;
}

void KeyEditor::LoadTarget() {
  loading_ = true;
  {
    std::scoped_lock lock(documentLock_);
    if (const KeyAssignment* e = KeyAssignmentAt(document_, host_.ActiveTable(), target_.index)) {
      kind_ = e->type;
      value_ = e->value;
      extra_ = e->extra;
    }
  }
  const bool macroMode = target_.macroMode;
  if (macroMode) kind_ = kAssignPlayMacro;
  // Editing macros is all that window is for: the other tabs are not there.
  for (int i : {0, 2, 3}) {
    tabs_[i]->setEnabled(!macroMode);
    tabs_[i]->setVisible(!macroMode);
  }
  clear_->setEnabled(!macroMode);

  SetMouseOption(false);
  if (kind_ == kAssignSingleKey) {
    const int mouse = MouseFunctionIndex(value_);
    if (mouse >= 0) {
      SetMouseOption(true);
      mouseList_->setCurrentIndex(mouse);
    } else if (value_ != kNoKey && value_ <= 0xFFFF) {
      captured_ = static_cast<KeyCode>(value_);
      keyName_->setText(QString::fromStdString(KeyName(captured_, language_)));
    }
  } else if (kind_ == kAssignPlayMacro && !macros_.empty()) {
    int at = 0;
    for (std::size_t i = 0; i < macros_.size(); ++i)
      if (macros_[i].id == value_) at = static_cast<int>(i);
    SelectMacro(at);
    if (!macroMode) cycles_->setText(QString::number(macros_[static_cast<std::size_t>(at)].cycles));
  } else if (kind_ == kAssignMediaKey && value_ < kMediaKeyCount) {
    mediaList_->setCurrentIndex(static_cast<int>(value_));
  } else if (kind_ == kAssignFunctionKey && value_ < kFunctionKeyCount) {
    functionList_->setCurrentIndex(static_cast<int>(value_));
  }
  ShowTab(TabOfKind(kind_));
  UpdateMacroControls();
  loading_ = false;
}

void KeyEditor::ShowTab(int tab) {
  shownTab_ = tab;
  for (int t = 0; t < 4; ++t) {
    for (int id : TabControls(t)) Control(id)->setVisible(t == tab);
    tabs_[t]->SetSelected(t == tab, true);
  }
  ShowSingleOption();
  UpdateCapture();
}

void KeyEditor::SetKind(std::uint16_t kind, bool byUser) {
  const bool changed = kind != kind_;
  kind_ = kind;
  ShowSingleOption();
  if (byUser && changed) SetDirty();
}

// The four options of the single-key tab as one choice, from the kind; an
// assignment of another tab, or one the editor does not offer (a program launch
// from a file), checks none of them.
void KeyEditor::ShowSingleOption() {
  const bool single = kind_ == kAssignSingleKey;
  defaultOption_->setChecked(kind_ == kAssignDefault);
  disabledOption_->setChecked(kind_ == kAssignDisabled);
  mouseOption_->setChecked(single && mouse_);
  keyboardOption_->setChecked(single && !mouse_);
}

void KeyEditor::SetMouseOption(bool mouse) {
  mouse_ = mouse;
  ShowSingleOption();
  keyName_->setEnabled(!mouse);
  mouseList_->setEnabled(mouse);
  UpdateCapture();
}

// Capture is offered on the single-key tab only; leaving it (another tab, the
// mouse option, closing) disarms.
void KeyEditor::UpdateCapture() {
  const bool offered = !target_.macroMode && shownTab_ == 0 && isVisible();
  capture_->setEnabled(offered);
  if (input_->Armed() && (!offered || mouse_)) input_->Arm(false);
  ShowCaptureArmed();
}

void KeyEditor::ArmCapture() {
  if (target_.macroMode || shownTab_ != 0) return;
  input_->Arm(true);
  ShowCaptureArmed();
}

void KeyEditor::ShowCaptureArmed() {
  const bool armed = input_->Armed();
  capture_->SetSelected(armed, true);
  capture_->SetCaption(Text(armed ? "KEY_CAPTURE_ARMED" : "KEY_CAPTURE"));
}

void KeyEditor::OnCapturedKey(KeyCode code) {
  ShowCaptureArmed();
  // The keyboard's key map sends keyboard usages, modifiers and mouse buttons; any
  // other key (F13, Power, Copy) would go out as an entry naming no key, a
  // disabled key. Say so and keep what was there.
  if (!IsRemapTarget(code)) {
    const std::string text =
        FormatWithString(LoadLangText("KEY_NOT_REMAP_TARGET", language_), FoundKeyName(code, language_));
    host_.ShowMessage("KEY_NOT_REMAP_TARGET", QString::fromStdString(text));
    return;
  }
  if (mouse_) SetMouseOption(false);
  captured_ = code;
  keyName_->setText(QString::fromStdString(KeyName(code, language_)));
  kind_ = kAssignSingleKey;
  ShowTab(0);
  SetDirty();
}

void KeyEditor::OnClear() {
  ShowTab(0);
  if (kind_ != kAssignSingleKey) return;
  captured_ = kNoKey;
  keyName_->clear();
  SetMouseOption(false);
  SetKind(kAssignDefault, true);
}

// The key's own function (default) or none (disabled): no key is captured.
void KeyEditor::ChooseFixed(std::uint16_t kind) {
  captured_ = kNoKey;
  keyName_->clear();
  SetMouseOption(false);
  SetKind(kind, true);
  SetDirty();
}

// Only a choice the user makes is an edit. A choice on the macro tab (adding,
// choosing, recording, editing a macro, its cycles) also makes the key play the
// macro selected there.
void KeyEditor::SetDirty() {
  if (loading_) return;
  if (shownTab_ == 1 && selectedMacro_ >= 0) kind_ = kAssignPlayMacro;
  dirty_ = true;
  ShowWritable();
}

void KeyEditor::ShowWritable() {
  ok_->setEnabled(!away_);
  apply_->setEnabled(dirty_ && !away_);
}

void KeyEditor::SetKeyboardAway(bool away) {
  away_ = away;
  if (!HasSkin()) return;
  ShowWritable();
  ShowHeading();
  // At once: the main window hides in the same breath, and a repaint merely
  // requested then may not reach the screen until the next input.
  repaint();
}

void KeyEditor::ShowHeading() { heading_->setText(away_ ? Text("MACRO_DEVICE_AWAY") : windowTitle()); }

void KeyEditor::Place() {
  adjustSize();
  const QSize size = Background().isNull() ? this->size() : Background().deviceIndependentSize().toSize();
  const QPoint centre = target_.buttonRect.isValid() ? target_.buttonRect.center() : QPoint();
  QScreen* screen = target_.buttonRect.isValid() ? QGuiApplication::screenAt(centre) : nullptr;
  if (!screen && parentWidget()) screen = parentWidget()->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);
  if (target_.macroMode || !target_.buttonRect.isValid()) move(CentreIn(size, available));
  else move(PlaceBesideButton(size, target_.buttonRect, available));
}

void KeyEditor::showEvent(QShowEvent* event) {
  CBaseDialog::showEvent(event);
  input_->Attach(windowHandle());
  UpdateCapture();
}

// Keys no control took. F1 opens help (a recording takes every key, F1 too);
// Escape is the close glyph (it asks when there are changes not applied); Return
// does not close the editor. The rest (the window's shortcuts among them) is not
// the editor's.
void KeyEditor::keyPressEvent(QKeyEvent* event) {
  if (const int command = ui::HistoryCommandOf(*event); command != 0) {
    if (!Recording()) StepHistory(command == ui::kCmdUndo);
    event->accept();
    return;
  }
  switch (event->key()) {
    case Qt::Key_F1:
      if (!Recording()) host_.OpenHelp();
      break;
    case Qt::Key_Escape:
      RequestClose();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      break;
    default:
      event->ignore();
      return;
  }
  event->accept();
}

void KeyEditor::StepHistory(bool undo) {
  if (dirty_) {
    // A redo would drop the changes not applied; while the keyboard is away nothing is applied.
    if (!undo || away_) return;
    ApplyEdits();
  }
  if (!host_.StepHistory(undo)) return;
  Reset();
  LoadTarget();
  dirty_ = false;
  ShowWritable();
}

void KeyEditor::done(int result) {
  if (Recording()) ToggleRecording();
  CloseCellEditor();
  input_->Arm(false);
  input_->Attach(nullptr);
  macros_.clear();
  ClearActions(actions_);
  actionList_->clear();
  if (open_ == this) open_ = nullptr;
  host_.EditorClosed(target_.button);
  // Releases the skin; the controls are built again when the editor opens next.
  CBaseDialog::done(result);
}

}  // namespace tarvolin
