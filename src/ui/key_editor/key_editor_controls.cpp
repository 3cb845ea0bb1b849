// Building the key editor's controls from its skin file, and their texts.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/lang/language.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/key_editor/find_field.h"
#include "ui/key_editor/key_editor.h"
#include "ui/key_editor/mouse_functions.h"
#include "ui/key_editor/on_screen_keyboard.h"
#include "widgets/color_static.h"
#include "widgets/png_button.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_style.h"

namespace tarvolin {

namespace {

// The window's state sheets in the skin folder.
constexpr const char* kSheetNormal = "Composite_normal.jpg";
constexpr const char* kSheetOver = "Composite_over.jpg";
constexpr const char* kSheetDown = "Composite_down.jpg";
constexpr const char* kSheetDisabled = "Composite_disable.jpg";
constexpr const char* kSheetSelected = "Composite_select.jpg";

const QColor kStaticTextColour(0xE4, 0xE4, 0xE4);

}  // namespace

// The text is looked up in language_ on each call and nothing is kept, so running LoadTexts again
// is enough to show another language.
QString KeyEditor::Text(const char* key) const { return QString::fromStdString(LoadLangText(key, language_)); }

// The cast is unchecked: the id must belong to a control made by AddLabel. An unknown id gives
// nullptr.
QLabel* KeyEditor::Label(int id) const { return static_cast<QLabel*>(Control(id)); }

// Searches the controls in the order they were added, and the first match wins. Callers such as
// UpdateMacroControls use the result without a null test, so BuildControls must have run and the
// id must be one it registered.
QWidget* KeyEditor::Control(int id) const {
  for (const auto& [cid, w] : controls_)
    if (cid == id) return w;
  return nullptr;
}

// Creates a button as a child of the editor, which therefore deletes it, places it by its layout
// key in the skin file and registers it under its id. The id is also kept as a property and the
// layout key as the object name, so both can be read back from the widget.
CPngButton* KeyEditor::AddButton(int id, const char* layoutKey) {
  auto* b = new CPngButton(this);
  b->setObjectName(QString::fromLatin1(layoutKey));
  b->setProperty("controlId", id);
  LayoutImageButton(*b, SkinIniPath().toStdString(), kLayoutSection, layoutKey, Sheet(kSheetNormal), Sheet(kSheetOver),
                    Sheet(kSheetDown), Sheet(kSheetDisabled), Sheet(kSheetSelected));
  controls_.emplace_back(id, b);
  return b;
}

// Does for a label what AddButton does for a button. Many callers drop the returned pointer,
// because LoadTexts finds the label again through its id.
ColorStatic* KeyEditor::AddLabel(int id, const char* layoutKey) {
  auto* l = new ColorStatic(this);
  l->setObjectName(QString::fromLatin1(layoutKey));
  l->setProperty("controlId", id);
  l->SetTextColor(kStaticTextColour);
  LayoutControl(*l, SkinIniPath().toStdString(), kLayoutSection, layoutKey);
  controls_.emplace_back(id, l);
  return l;
}

// Works for any widget type that can be built from a parent alone. Unlike buttons, which are drawn
// from the image sheets, these fields take the skin's style sheet.
template <typename W>
W* KeyEditor::AddField(int id, const char* layoutKey) {
  auto* w = new W(this);
  w->setObjectName(QString::fromLatin1(layoutKey));
  w->setProperty("controlId", id);
  w->setStyleSheet(SkinControlStyleSheet());
  LayoutControl(*w, SkinIniPath().toStdString(), kLayoutSection, layoutKey);
  controls_.emplace_back(id, w);
  return w;
}

// Creates every control once and stores the pointers that the other methods use without testing.
// No captions are set here, so LoadTexts has to follow. Qt's default Tab order is the order of
// construction, so moving a line can also move a control in that order.
void KeyEditor::BuildControls() {
  using namespace editor_id;
  title_ = AddButton(kTitle, "CONTROL_TITLE");
  title_->setEnabled(false);  // a picture only
  heading_ = AddLabel(kHeading, "KEY_SETTING");
  close_ = AddButton(kClose, "CONTROL_MASK");
  const char* tabKeys[4] = {"CONTROL_KEY", "CONTROL_MACRO", "CONTROL_MEDIA", "CONTROL_FUNCTION"};
  // The four tab ids must be consecutive, starting at kSingleTab. The same index is what ShowTab
  // receives: i = 1 is the macro tab here, in the captions and in the click handler.
  for (int i = 0; i < 4; ++i) tabs_[i] = AddButton(kSingleTab + i, tabKeys[i]);

  singlePrompt_ = AddLabel(kSinglePrompt, "TISHI_SINGLE_STATIC");
  keyboardOption_ = AddField<QCheckBox>(kKeyboardOption, "FUNC_KEY_RADIO_KB");
  // This number has no named constant; it must match the one used for the same label in LoadTexts
  // and LoadFindTexts.
  AddLabel(1134, "FUNC_KEY_RADIO_KB_STATIC");
  keyName_ = AddField<QLineEdit>(kKeyName, "FUNC_KEY_INPUT");
  // The field only displays the key's name. It takes neither typing nor focus, so the key is set
  // by code alone.
  keyName_->setReadOnly(true);
  keyName_->setFocusPolicy(Qt::NoFocus);
  capture_ = AddButton(kCaptureKey, "FUNC_KEY_CAPTURE");
  clear_ = AddButton(kClear, "CONTROL_CLEAR");
  osk_ = AddButton(kOsk, "CONTROL_OSK");
  mouseOption_ = AddField<QCheckBox>(kMouseOption, "FUNC_KEY_RADIO_MOU");
  AddLabel(1135, "FUNC_KEY_RADIO_MOU_STATIC");
  mouseList_ = AddField<QComboBox>(kMouseList, "FUNC_KEY_COMBO_MOU");
  defaultOption_ = AddField<QCheckBox>(kDefaultOption, "FUNC_KEY_RADIO_DEFAULT");
  AddLabel(1136, "FUNC_KEY_RADIO_DEFAULT_STATIC");
  disabledOption_ = AddField<QCheckBox>(kDisabledOption, "FUNC_KEY_RADIO_DISABLED");
  AddLabel(1137, "FUNC_KEY_RADIO_DISABLED_STATIC");

  AddLabel(1200, "MARCO_NAME_SETTING");
  macroList_ = AddField<QComboBox>(kMacroList, "FUNC_MACRO_LIST");
  // This must come before the completer and line edit calls below: a combo box has no line edit
  // until it is editable, and becoming editable is what gives it a default completer.
  macroList_->setEditable(true);
  // Enter must not add a row by itself, as the box would then hold a row without an entry in
  // macros_. CommitMacroName does the adding and renaming.
  macroList_->setInsertPolicy(QComboBox::NoInsert);
  macroList_->setCompleter(nullptr);  // typing renames; it must not complete to another name
  macroList_->lineEdit()->setMaxLength(static_cast<int>(kMaxMacroNameChars));
  addMacro_ = AddButton(kAddMacro, "FUNC_MACRO_ADD");
  deleteMacro_ = AddButton(kDeleteMacro, "FUNC_MACRO_DELETE");
  actionList_ = AddField<QTreeWidget>(kActionList, "FUNC_MACRO_LIST2");
  actionList_->setRootIsDecorated(false);
  actionList_->setColumnCount(3);
  actionList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Qt's own in-place editing is off; a double click goes to BeginCellEdit instead.
  actionList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Equal row heights let the view skip measuring each row, which matters for a long list of
  // actions.
  actionList_->setUniformRowHeights(true);
  // The three columns share the list's width, whatever the skin makes it.
  actionList_->header()->setSectionResizeMode(QHeaderView::Stretch);
  actionList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const char* moveKeys[4] = {"FUNC_MACRO_UP_TOP", "FUNC_MACRO_UP", "FUNC_MACRO_DOWN", "FUNC_MACRO_DOWN_BOTTOM"};
  // The order top, up, down, bottom must agree with the move commands in ConnectControls and the
  // tooltips in LoadTexts, and the ids from kTop on must be consecutive.
  for (int i = 0; i < 4; ++i) move_[i] = AddButton(kTop + i, moveKeys[i]);
  deleteAction_ = AddButton(kDeleteAction, "FUNC_MACRO_DELETE2");
  clearActions_ = AddButton(kClearActions, "FUNC_MACRO_CLEAR");
  record_ = AddButton(kRecord, "FUNC_MACRO_RECORD");
  recordDelay_ = AddField<QCheckBox>(kRecordDelay, "FUNC_MACRO_RECORD_DELAY");
  AddLabel(1133, "FUNC_MACRO_RECORD_DELAY2");
  AddLabel(1130, "FUNC_MACRO_CYCLES_PROMPT");
  cycles_ = AddField<QLineEdit>(kCycles, "FUNC_MACRO_CYCLES");
  // Up to five digits, or nothing, so the field can be cleared while typing. The pattern lets
  // 99999 through; the real range is enforced by ClampMacroCycles. The validator is owned by the
  // field.
  cycles_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), cycles_));

  AddLabel(1202, "MEDIA_SETTING_TISHI");
  mediaList_ = AddField<QComboBox>(kMediaList, "FUNC_MEDIA_SELECT");
  AddLabel(1203, "FUNCTION_KEY_SETTING_TISHI");
  functionList_ = AddField<QComboBox>(kFunctionList, "FUNC_FUNCTION_SELECT");
  // A search line over each list.
  keyFind_ = AddField<FindField>(kKeyFind, "FUNC_KEY_FIND");
  mouseFind_ = AddField<FindField>(kMouseFind, "FUNC_MOUSE_FIND");
  macroFind_ = AddField<FindField>(kMacroFind, "FUNC_MACRO_FIND");
  mediaFind_ = AddField<FindField>(kMediaFind, "FUNC_MEDIA_FIND");
  functionFind_ = AddField<FindField>(kFunctionFind, "FUNC_FUNCTION_FIND");

  ok_ = AddButton(kOk, "CONTROL_OK");
  cancel_ = AddButton(kCancel, "CONTROL_CANCEL");
  apply_ = AddButton(kApply, "CONTROL2_APPLY");
  for (CPngButton* b : {tabs_[0], tabs_[1], tabs_[2], tabs_[3], capture_, record_, ok_, cancel_, apply_})
    b->SetTextStyle(ui::DialogCaptionStyle(9));
}

// Sets texts without creating controls, so it can run again when language_ changes. It needs the
// controls from BuildControls, and the label texts must be set before the code that reads them for
// accessible names.
void KeyEditor::LoadTexts() {
  using namespace editor_id;
  setWindowTitle(Text(target_.macroMode ? "MACRO_EDIT_TISHI" : "KEY_SETTING_TISHI"));
  ShowHeading();
  const char* tabTexts[4] = {"SINGLE_KEY", "MACRO_SETTING", "MULTI_MEDIA", "FUNCTION_KEY"};
  for (int i = 0; i < 4; ++i) {
    tabs_[i]->SetCaption(Text(tabTexts[i]));
    tabs_[i]->SetKeyName(Text(tabTexts[i]));
  }
  singlePrompt_->setText(Text("SINGLE_STATIC"));
  const std::pair<int, const char*> labels[] = {{1134, "IDS_MACRO_KB_KEY"}, {1135, "IDS_MACRO_MOU_KEY"},
                                                {1136, "KEY_DEFAULT_OPTION"}, {1137, "KEY_DISABLED_OPTION"},
                                                {1200, "MACRO_NAME_SETTING"}, {1133, "RECORD_DELAY"},
                                                {1130, "MACRO_CYCLES"}, {1202, "MEDIA_EDIT_TISHI"},
                                                {1203, "FUNCTION_TISHI"}};
  for (const auto& [id, key] : labels) static_cast<ColorStatic*>(Control(id))->setText(Text(key));
  // A field is named by its label, which is also its buddy (screen readers follow that).
  const std::pair<QWidget*, QLabel*> named[] = {
      {keyName_, singlePrompt_},                {keyboardOption_, Label(1134)}, {mouseOption_, Label(1135)},
      {mouseList_, Label(1135)},                {defaultOption_, Label(1136)},  {disabledOption_, Label(1137)},
      {macroList_, Label(1200)},                {recordDelay_, Label(1133)},    {cycles_, Label(1130)},
      {mediaList_, Label(1202)},                {functionList_, Label(1203)}};
  for (const auto& [field, label] : named) {
    // A label has one buddy, so the later pair wins: label 1135 first gets mouseOption_, then
    // mouseList_, and ends with the list. Both fields still take their accessible name from it.
    label->setBuddy(field);
    field->setAccessibleName(label->text());
  }
  macroList_->lineEdit()->setAccessibleName(Label(1200)->text());  // where a name is typed
  actionList_->setAccessibleName(Text("MACRO_ACTION_LIST"));
  title_->SetKeyName(windowTitle());
  addMacro_->SetKeyName(Text("A_ADD_MACRO"));
  deleteMacro_->SetKeyName(Text("A_DELETE_MACRO"));
  const std::pair<CPngButton*, const char*> tips[] = {
      {clear_, "COMPOSITE_PROMPT_CLEAR"}, {deleteAction_, "A_DELETE"}, {clearActions_, "A_CLEAR"},
      {move_[0], "A_TOP"}, {move_[1], "A_UP"}, {move_[2], "A_DOWN"}, {move_[3], "A_BOTTOM"}};
  for (const auto& [button, key] : tips) button->SetTooltipText(Text(key), true);
  // Checked on each load of the texts. Without an installed keyboard the button is disabled and
  // its tooltip says why; in macro mode it is disabled in either case.
  const bool oskInstalled = !FindOnScreenKeyboard().isEmpty();
  osk_->SetTooltipText(Text(oskInstalled ? "COMPOSITE_PROMPT_OSK" : "COMPOSITE_PROMPT_OSK_MISSING"), true);
  osk_->setToolTip(osk_->TooltipText());
  osk_->setEnabled(oskInstalled && !target_.macroMode);
  // The texts may be reloaded during a recording, so the caption follows the current state.
  record_->SetCaption(Text(Recording() ? "MACRO_ACTION_STOP_RECORD" : "A_RECORD"));
  record_->SetTooltipText(Text("MACRO_RECORD_TIP"), true);
  capture_->SetTooltipText(Text("KEY_CAPTURE_TIP"), true);
  ShowCaptureArmed();
  ok_->SetCaption(Text("MACRO_OK"));
  cancel_->SetCaption(Text("MACRO_CANCLE"));
  apply_->SetCaption(Text("PROFILE_APPLY"));
  close_->SetKeyName(Text("MACRO_CANCLE"));
  actionList_->setHeaderLabels({Text("MACRO_KEYS_TISHI"), Text("MACRO_ACTION_TISHI"), Text("MACRO_DELAY_MS")});
  FillFixedLists();
  // Runs after the labels have their texts, because each search line's accessible name is built
  // from its label.
  LoadFindTexts();
  ShowActions();  // key names of the rows
}

void KeyEditor::FillFixedLists() {
  // The caller may have raised loading_ already, so the old value is put back at the end rather
  // than false.
  const bool wasLoading = loading_;
  loading_ = true;
  auto refill = [](QComboBox* box, const QStringList& items) {
    // Read before clear(), which resets the row to -1. A box that was still empty starts at row 0.
    const int at = std::max(0, box->currentIndex());
    box->clear();
    box->addItems(items);
    // Keeps the row within the new list: row 7 of a list that now has 5 entries becomes 4. For an
    // empty list the result is -1, no row.
    box->setCurrentIndex(std::min(at, static_cast<int>(items.size()) - 1));
  };
  QStringList mouse, media, functions;
  // Each list must keep the order of its table. ApplyEdits uses the mouse row as an index into
  // kMouseFunctions and stores the media and function rows as the assignment's value.
  for (const MouseFunction& f : kMouseFunctions) mouse << Text(f.textKey);
  for (const MediaKey& m : MediaKeyList()) media << QString::fromStdString(KeyName(m.code, language_));
  for (std::size_t i = 0; i < kFunctionKeyCount; ++i) functions << QString::fromStdString(FunctionKeyName(i, language_));
  refill(mouseList_, mouse);
  refill(mediaList_, media);
  refill(functionList_, functions);
  // Shows the captured key's name in the current language; skipped for a mouse function or when no
  // key is captured.
  if (mouse_ == false && captured_ != kNoKey) keyName_->setText(QString::fromStdString(KeyName(captured_, language_)));
  loading_ = wasLoading;
}

}  // namespace tarvolin
