#pragma once
// Tarvolin_DlgComposite, the key editor: the modal window in which the user
// decides what one key does in the active hardware profile (another key or a
// mouse function, a macro, a media key, a keyboard function), and in which the
// macros are created, recorded and edited. Its results go into the working
// document under the document lock; the main window's Apply sends them.
//
// Controls carry their dialog ids in the property "controlId" (Control(id) finds
// them) and their layout keys as object names.
#include <QPointer>

#include <memory>
#include <mutex>
#include <vector>

#include "core/input/action_list.h"
#include "core/keys/key_code.h"
#include "core/keys/macro_record.h"
#include "ui/key_editor/key_editor_host.h"
#include "widgets/base_dialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarvolin {

class CPngButton;
class ColorStatic;
class FindField;
class KeyInputFilter;
struct Document;

// Control ids of dialog 134.
namespace editor_id {
inline constexpr int kOk = 1, kCancel = 2, kApply = 1015;
inline constexpr int kAddMacro = 1017, kDeleteMacro = 1018, kActionList = 1019, kRecord = 1020;
inline constexpr int kDeleteAction = 1021, kClearActions = 1022, kTop = 1023, kUp = 1024, kDown = 1025,
                     kBottom = 1026, kRecordDelay = 1027;
inline constexpr int kSingleTab = 1028, kMacroTab = 1029, kMediaTab = 1030, kFunctionTab = 1031;
inline constexpr int kClear = 1032, kCycles = 1125, kMacroList = 1126, kKeyName = 1127, kMediaList = 1128,
                     kFunctionList = 1129, kOsk = 1132;
inline constexpr int kKeyboardOption = 1185, kMouseOption = 1186, kMouseList = 1187;
inline constexpr int kDefaultOption = 1188, kDisabledOption = 1189;  // the key's own function, no function
inline constexpr int kHeading = 1199, kSinglePrompt = 1201;
// Find-as-you-type over each list, and the button that arms the capture of one key.
inline constexpr int kKeyFind = 1204, kMouseFind = 1205, kMediaFind = 1206, kFunctionFind = 1207, kMacroFind = 1208;
inline constexpr int kCaptureKey = 1209;
inline constexpr int kClose = 2000, kTitle = 2001;  // the skin's close glyph and title plate
}  // namespace editor_id

class KeyEditor : public CBaseDialog {
  Q_OBJECT

 public:
  KeyEditor(QString skinIniPath, QString skinFolder, Document& document, std::recursive_mutex& documentLock,
            KeyEditorHost& host, int languageIndex, QWidget* parent = nullptr);
  ~KeyEditor() override;

  // Loads the target and shows the window without waiting (tests); Open waits
  // until the user closes it and returns the dialog result.
  void Begin(const KeyEditorTarget& target);
  int Open(const KeyEditorTarget& target);
  // Cancels the open editor, if any (keyboard unplugged, exit).
  static void CloseIfOpen();
  static KeyEditor* OpenEditor();

  // Texts again in this language (the main window's language change).
  void SetLanguage(int languageIndex);

  QWidget* Control(int id) const;
  QLabel* Label(int id) const;  // a static text, by id
  std::uint16_t Kind() const { return kind_; }
  int ShownTab() const { return shownTab_; }
  bool Recording() const;
  bool CaptureArmed() const;
  const ActionList& Actions() const { return actions_; }
  const std::vector<MacroRecord>& Macros() const { return macros_; }
  int SelectedMacro() const { return selectedMacro_; }

  // The operations behind the controls.
  void ApplyEdits();
  void ToggleRecording();
  // "Press a key…": the next key pressed, whatever it is, becomes the key's key.
  void ArmCapture();
  // Closing with work in it (changes not applied, a recording): the recording
  // stops and the user is asked Apply, Discard or Cancel. True when it closed.
  bool RequestClose();
  // Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z: the edit history, shared with the main window.
  // Changes not applied yet become its newest entry first (while the keyboard is
  // here), so an undo takes them back and a redo brings them again; the editor
  // then shows the document as it is.
  void StepHistory(bool undo);
  // The keyboard went away (true) or came back: the editor stays open and says
  // so, and OK and Apply stay off meanwhile.
  void SetKeyboardAway(bool away);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  friend class KeyInputFilter;

  // Building (key_editor_controls.cpp).
  void BuildControls();
  CPngButton* AddButton(int id, const char* layoutKey);
  ColorStatic* AddLabel(int id, const char* layoutKey);
  template <typename W> W* AddField(int id, const char* layoutKey);
  void LoadTexts();
  void FillFixedLists();
  void ConnectControls();

  // Tabs and the single-key tab (key_editor.cpp).
  void Reset();
  void LoadTarget();
  void ShowTab(int tab);
  void SetKind(std::uint16_t kind, bool byUser);
  void SetMouseOption(bool mouse);
  void ShowSingleOption();
  void OnCapturedKey(KeyCode code);
  void OnClear();
  void ChooseFixed(std::uint16_t kind);
  void SetDirty();
  void ShowWritable();
  void ShowHeading();
  void UpdateCapture();
  void ShowCaptureArmed();
  void Place();

  // Find-as-you-type (key_editor_find.cpp).
  void ConnectFindFields();
  void LoadFindTexts();
  void FillFindEntries();
  void PickMouseFunction(int position);
  static void PickListRow(QComboBox* list, int position);

  // Macro list (key_editor_macros.cpp).
  std::u16string NextGeneratedName();
  void AddMacro();
  void DeleteMacro();
  void CommitMacroName();
  void SelectMacro(int position);
  void StoreSelectedMacro();
  void LoadSelectedMacro();
  void UpdateMacroControls();
  void OnCyclesEdited();

  // Action list (key_editor_actions.cpp).
  void ShowRecordingState();
  void ShowActions();
  void ShowRow(int row);
  void InsertRecorded(const RecordedAction& action);
  void DeleteAction();
  void ClearAllActions();
  void MoveAction(ActionMove move);
  void BeginCellEdit(QTreeWidgetItem* item, int column);
  void FinishKeyEdit(int row, int position);
  void FinishStateEdit(int row, int position);
  void FinishDelayEdit(int row, const QString& text);
  void CloseCellEditor();

  QString Text(const char* key) const;

  Document& document_;
  std::recursive_mutex& documentLock_;
  KeyEditorHost& host_;
  int language_;

  // Controls by id.
  std::vector<std::pair<int, QWidget*>> controls_;
  CPngButton* tabs_[4] = {};
  CPngButton *clear_ = nullptr, *osk_ = nullptr, *addMacro_ = nullptr, *deleteMacro_ = nullptr, *record_ = nullptr;
  CPngButton *deleteAction_ = nullptr, *clearActions_ = nullptr, *move_[4] = {};
  CPngButton *ok_ = nullptr, *cancel_ = nullptr, *apply_ = nullptr, *close_ = nullptr, *title_ = nullptr;
  CPngButton* capture_ = nullptr;
  FindField *keyFind_ = nullptr, *mouseFind_ = nullptr, *mediaFind_ = nullptr, *functionFind_ = nullptr,
            *macroFind_ = nullptr;
  std::vector<KeyCode> findKeys_;  // the keys of keyFind_'s entries
  QCheckBox *keyboardOption_ = nullptr, *mouseOption_ = nullptr, *defaultOption_ = nullptr, *disabledOption_ = nullptr;
  QCheckBox* recordDelay_ = nullptr;
  QLineEdit *keyName_ = nullptr, *cycles_ = nullptr;
  QComboBox *mouseList_ = nullptr, *mediaList_ = nullptr, *functionList_ = nullptr, *macroList_ = nullptr;
  QTreeWidget* actionList_ = nullptr;
  ColorStatic *heading_ = nullptr, *singlePrompt_ = nullptr;
  QPointer<QWidget> cellEditor_;

  // Editor state.
  KeyEditorTarget target_;
  std::uint16_t kind_ = 0;
  KeyCode captured_ = kNoKey;
  std::uint32_t value_ = 0;
  std::uint16_t extra_ = 0;
  bool mouse_ = false;
  int shownTab_ = 0;  // the tab on screen; looking at a tab changes nothing
  std::vector<MacroRecord> macros_;
  int selectedMacro_ = -1;
  int nameCounter_ = 0;
  ActionList actions_;
  bool loading_ = false;  // filling controls: their signals are not user edits
  bool dirty_ = false;    // edits since opening or the last Apply
  bool away_ = false;     // the keyboard is gone

  std::unique_ptr<KeyInputFilter> input_;
  static KeyEditor* open_;
};

}  // namespace tarvolin
