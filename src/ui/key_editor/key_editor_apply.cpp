// The key editor's commands: what its buttons do, recording, Apply, OK, Cancel.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "core/app/record_delay_option.h"
#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "ui/key_editor/key_editor.h"
#include "ui/key_editor/key_input_filter.h"
#include "ui/key_editor/mouse_functions.h"
#include "ui/key_editor/on_screen_keyboard.h"
#include "widgets/png_button.h"

namespace tarvolin {

// Connects the editor's controls to its commands, and carries out recording, applying and closing.
// Edits gather in members such as kind_, captured_, actions_ and macros_, and ApplyEdits is the
// step here that writes them to the document, under its lock. The media, function and macro list
// handlers test loading_, so that code can fill a list without this counting as a user's choice.
// Apply, OK and the "apply" answer of the close question go through ApplyEdits, while Cancel and
// "discard" reject the dialog without it.
void KeyEditor::ConnectControls() {
  using namespace editor_id;
  // A tab button only shows its tab; the choices made on it are the edits.
  for (int tab = 0; tab < 4; ++tab)
    connect(tabs_[tab], &QAbstractButton::clicked, this, [this, tab] {
      ShowTab(tab);
      // The macro tab never shows an empty selection while there are macros.
      if (tab == 1 && selectedMacro_ < 0 && !macros_.empty()) {
        loading_ = true;
        // Nothing is selected yet, so the store step inside SelectMacro returns at once and no
        // macro is overwritten.
        SelectMacro(0);
        loading_ = false;
      }
    });
  connect(capture_, &QAbstractButton::clicked, this, [this] { ArmCapture(); });
  connect(clear_, &QAbstractButton::clicked, this, [this] { OnClear(); });
  connect(osk_, &QAbstractButton::clicked, this, [] { StartOnScreenKeyboard(); });
  connect(keyboardOption_, &QCheckBox::clicked, this, [this] {
    SetMouseOption(false);
    // The keyboard and mouse options share this kind; ApplyEdits tells them apart by mouse_.
    SetKind(kAssignSingleKey, true);
    SetDirty();
  });
  connect(mouseOption_, &QCheckBox::clicked, this, [this] {
    SetMouseOption(true);
    SetKind(kAssignSingleKey, true);
    SetDirty();
  });
  connect(defaultOption_, &QCheckBox::clicked, this, [this] { ChooseFixed(kAssignDefault); });
  connect(disabledOption_, &QCheckBox::clicked, this, [this] { ChooseFixed(kAssignDisabled); });
  // A list entry chosen (by mouse, keys or program) is the choice of that kind.
  connect(mouseList_, &QComboBox::currentIndexChanged, this, [this] { SetDirty(); });
  connect(mouseList_, &QComboBox::activated, this, [this] { SetDirty(); });
  const std::pair<QComboBox*, std::uint16_t> lists[] = {{mediaList_, kAssignMediaKey}, {functionList_, kAssignFunctionKey}};
  for (const auto& [box, kind] : lists) {
    // The kind is copied into the lambda, which outlives this loop and the local array.
    auto choose = [this, kind = kind] {
      // FillFixedLists clears and refills these boxes, which moves their current row. Without this
      // test, reloading the texts would turn the assignment into a media or function key.
      if (loading_) return;
      SetKind(kind, true);
      SetDirty();
    };
    connect(box, &QComboBox::currentIndexChanged, this, choose);
    // Picking the row that is already current fires activated but not currentIndexChanged. With
    // row 0 current by default, this is how choosing row 0 still switches the kind.
    connect(box, &QComboBox::activated, this, choose);
  }

  connect(addMacro_, &QAbstractButton::clicked, this, [this] { AddMacro(); });
  connect(deleteMacro_, &QAbstractButton::clicked, this, [this] { DeleteMacro(); });
  // Only activated is connected, so the setCurrentIndex call inside SelectMacro does not come back
  // here.
  connect(macroList_, &QComboBox::activated, this, [this](int at) {
    if (loading_) return;
    SelectMacro(at);
    SetDirty();
  });
  connect(macroList_->lineEdit(), &QLineEdit::editingFinished, this, [this] { CommitMacroName(); });
  connect(cycles_, &QLineEdit::textEdited, this, [this] { OnCyclesEdited(); });
  connect(cycles_, &QLineEdit::editingFinished, this, [this] {
    // OnCyclesEdited leaves an empty field alone while the user types; it becomes 1 once the field
    // is left.
    if (cycles_->text().isEmpty()) cycles_->setText(QStringLiteral("1"));
  });
  // The option is written on the click itself, so Cancel does not take it back.
  connect(recordDelay_, &QCheckBox::clicked, this,
          [this](bool on) { WriteRecordDelayOption(on ? 1 : 0, language_); });
  connect(record_, &QAbstractButton::clicked, this, [this] { ToggleRecording(); });
  connect(deleteAction_, &QAbstractButton::clicked, this, [this] { DeleteAction(); });
  connect(clearActions_, &QAbstractButton::clicked, this, [this] { ClearAllActions(); });
  const ActionMove moves[4] = {ActionMove::kTop, ActionMove::kUp, ActionMove::kDown, ActionMove::kBottom};
  for (int i = 0; i < 4; ++i)
    connect(move_[i], &QAbstractButton::clicked, this, [this, m = moves[i]] { MoveAction(m); });
  connect(actionList_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int column) { BeginCellEdit(item, column); });
  connect(actionList_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // With no current item the index is -1, meaning no selected row.
    actions_.selected = actionList_->indexOfTopLevelItem(item);
  });

  connect(apply_, &QAbstractButton::clicked, this, [this] { ApplyEdits(); });
  connect(ok_, &QAbstractButton::clicked, this, [this] {
    ApplyEdits();
    accept();
  });
  // Unlike the close glyph, Cancel never asks about pending changes.
  connect(cancel_, &QAbstractButton::clicked, this, [this] { reject(); });
  connect(close_, &QAbstractButton::clicked, this, [this] { RequestClose(); });
  ConnectFindFields();
}

void KeyEditor::ToggleRecording() {
  MacroRecorder& recorder = input_->Recorder();
  if (recorder.Recording()) {
    recorder.Stop();
  } else {
    // Recorded rows need a macro to belong to; with none selected nothing starts.
    if (selectedMacro_ < 0) return;
    CloseCellEditor();
    recorder.Start();
  }
  ShowRecordingState();
}

void KeyEditor::ShowRecordingState() {
  record_->SetCaption(Text(Recording() ? "MACRO_ACTION_STOP_RECORD" : "MACRO_ACTION_RECORD"));
  UpdateMacroControls();
}

// The first four steps bring all pending input into macros_: a running recording, an open cell, a
// typed name, then the rows and cycles of the selected macro. They must come before the list is
// handed to the document, or the last edits would be missing from it.
void KeyEditor::ApplyEdits() {
  if (Recording()) ToggleRecording();
  CloseCellEditor();
  CommitMacroName();
  StoreSelectedMacro();

  KeyAssignmentEdit edit;
  edit.type = kind_;
  switch (kind_) {
    case kAssignSingleKey:
      // A list without a current row reports -1; max turns that into entry 0, so the table is
      // never indexed with a wrapped negative number.
      edit.value = mouse_ ? kMouseFunctions[static_cast<std::size_t>(std::max(0, mouseList_->currentIndex()))].key : captured_;
      break;
    case kAssignPlayMacro:
      if (selectedMacro_ >= 0) edit.value = macros_[static_cast<std::size_t>(selectedMacro_)].id;
      edit.cycles = ClampMacroCycles(cycles_->text().toLongLong());
      break;
    case kAssignMediaKey: edit.value = static_cast<std::uint32_t>(std::max(0, mediaList_->currentIndex())); break;
    case kAssignFunctionKey: edit.value = static_cast<std::uint32_t>(std::max(0, functionList_->currentIndex())); break;
    default: break;
  }
  // A key whose kind this editor does not offer keeps its assignment; only the macros are stored
  // then.
  const bool offered = kind_ == kAssignDefault || kind_ == kAssignDisabled || kind_ == kAssignSingleKey ||
                       kind_ == kAssignPlayMacro || kind_ == kAssignMediaKey || kind_ == kAssignFunctionKey;
  {
    std::scoped_lock lock(documentLock_);
    // A negative result ends the Apply early: the assignment is not stored, the isNew marks stay
    // and dirty_ is not cleared.
    if (ReplaceMacroList(document_, macros_) < 0) return;
    if (offered) StoreKeyAssignment(document_, host_.ActiveTable(), target_.index, edit);
  }
  // The document now holds these macros; a later Apply of this editor must not
  // take them for new ones (which would drop the assignment just stored).
  for (MacroRecord& m : macros_) m.isNew = 0;
  // Called after the lock's scope has ended, so the host does not run with the document locked by
  // this function.
  host_.KeyAssignmentsChanged();
  dirty_ = false;
  ShowWritable();
}

// Returns true when the dialog was closed and false when it stays open.
bool KeyEditor::RequestClose() {
  // The question takes the mouse and the keys: a recording would take them too.
  // Its rows stay in the list.
  const bool recording = Recording();
  if (recording) ToggleRecording();
  // A recording that was running may have added rows, so the question is asked even if dirty_ is
  // not set.
  if (!dirty_ && !recording) {
    reject();
    return true;
  }
  switch (host_.AskApplyDiscard("MACRO_PROMPT_CLOSE_PENDING", Text("MACRO_PROMPT_CLOSE_PENDING"))) {
    case KeyEditorHost::CloseAnswer::kApply:
      // Nothing is written while the keyboard is away; the editor stays.
      if (away_) {
        host_.ShowMessage("MACRO_DEVICE_AWAY", Text("MACRO_DEVICE_AWAY"));
        return false;
      }
      ApplyEdits();
      accept();
      return true;
    case KeyEditorHost::CloseAnswer::kDiscard: reject(); return true;
    case KeyEditorHost::CloseAnswer::kCancel: break;
  }
  return false;
}

// The event is ignored first because RequestClose does the closing itself; this lets the "cancel"
// answer keep the window open.
void KeyEditor::closeEvent(QCloseEvent* event) {
  // The window manager's close is the close glyph.
  event->ignore();
  RequestClose();
}

}  // namespace tarvolin
