// The key editor's macro list: add, delete, rename, select, cycles.
#include <QComboBox>
#include <QLineEdit>

#include "core/document/document_keys.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/key_editor/key_editor.h"
#include "widgets/png_button.h"

namespace tarvolin {

namespace {

// Keeps the working list macros_ in step with the rows of the editable box, so row n stands for
// macros_[n]. The selected macro is edited apart, in actions_ and the cycles field:
// StoreSelectedMacro copies these back before the selection moves, and LoadSelectedMacro fills
// them for the new one. Names clash by prefix, not only when equal. The document is only read
// here; ApplyEdits writes the list to it.
bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// Counts up until no macro's name begins with the candidate. If "M12" exists and the prefix is
// "M", "M1" counts as taken and "M2" is returned. The counter is kept between calls, so numbers
// are not handed out again while macros remain.
std::u16string KeyEditor::NextGeneratedName() {
  const std::u16string prefix = Text("MACRO_NEW_PREFIX").toStdU16String();
  for (;;) {
    const std::u16string name = CutMacroName(prefix + QString::number(++nameCounter_).toStdU16String());
    bool taken = false;
    for (const MacroRecord& m : macros_) taken = taken || StartsWith(m.name, name);
    if (!taken) return name;
  }
}

void KeyEditor::AddMacro() {
  // This may itself create a macro from a name typed into an empty list, so it comes before the
  // size check.
  CommitMacroName();
  if (macros_.size() >= kMaxMacros) {
    host_.ShowMessage("MACRO_ERR_MAX", QString::fromStdString(
        FormatWithNumber(LoadLangText("MACRO_ERR_MAX", language_), static_cast<long long>(kMaxMacros))));
    return;
  }
  StoreSelectedMacro();
  MacroRecord record = NewMacroRecord(NextGeneratedName(), macros_);
  macros_.push_back(record);
  // Qt makes the first row added to an empty box current by itself; loading_ marks that as no user
  // choice.
  loading_ = true;
  macroList_->addItem(QString::fromStdU16String(record.name));
  loading_ = false;
  SelectMacro(static_cast<int>(macros_.size()) - 1);
  SetDirty();
}

void KeyEditor::DeleteMacro() {
  if (selectedMacro_ < 0) return;
  const MacroRecord& m = macros_[static_cast<std::size_t>(selectedMacro_)];
  // A macro still marked new has not been applied, so no key in the document can use it and the
  // question is skipped.
  if (!m.isNew) {
    bool used = false;
    {
      // Held for the lookup only, not while the modal question waits.
      std::scoped_lock lock(documentLock_);
      used = MacroUsedByKeys(document_, m.id);
    }
    if (used && !host_.AskYesNo("MACRO_DELETE_CONFIRM_OF_KEYS", Text("MACRO_DELETE_CONFIRM_OF_KEYS"))) return;
  }
  const int at = selectedMacro_;
  macros_.erase(macros_.begin() + at);
  loading_ = true;
  macroList_->removeItem(at);
  loading_ = false;
  // Without this, SelectMacro would store the deleted macro's rows into the one that moved up, and
  // after deleting row 0 it would return early because position 0 seems selected already.
  selectedMacro_ = -1;
  ClearActions(actions_);
  if (macros_.empty()) {
    nameCounter_ = 0;
    loading_ = true;
    macroList_->setCurrentIndex(-1);
    macroList_->setEditText(QString());
    loading_ = false;
    ShowActions();
    UpdateMacroControls();
  } else {
    SelectMacro(at > 0 ? at - 1 : 0);
  }
  SetDirty();
}

// The typed name becomes the selected macro's name when the user leaves the box
// (or uses another control): an empty name, or one that begins another macro's
// name, is replaced by the next generated name. Typing into an empty list
// creates a macro with that name.
void KeyEditor::CommitMacroName() {
  if (loading_ || macroList_ == nullptr) return;
  const std::u16string typed = CutMacroName(macroList_->currentText().toStdU16String());
  if (selectedMacro_ < 0) {
    if (typed.empty() || !macros_.empty()) return;
    if (Recording()) return;
    MacroRecord record = NewMacroRecord(typed, macros_);
    macros_.push_back(record);
    loading_ = true;
    macroList_->addItem(QString::fromStdU16String(record.name));
    loading_ = false;
    SelectMacro(0);
    SetDirty();
    return;
  }
  MacroRecord& m = macros_[static_cast<std::size_t>(selectedMacro_)];
  if (typed == m.name) return;
  bool clash = typed.empty();
  // Only a name that begins with the typed text clashes: beside "Jump2", "Jump" is replaced but
  // "Jump25" is kept.
  for (std::size_t i = 0; i < macros_.size(); ++i)
    if (static_cast<int>(i) != selectedMacro_ && StartsWith(macros_[i].name, typed)) clash = true;
  m.name = clash ? NextGeneratedName() : typed;
  loading_ = true;
  macroList_->setItemText(selectedMacro_, QString::fromStdU16String(m.name));
  macroList_->setEditText(QString::fromStdU16String(m.name));
  loading_ = false;
  SetDirty();
}

void KeyEditor::StoreSelectedMacro() {
  if (selectedMacro_ < 0 || static_cast<std::size_t>(selectedMacro_) >= macros_.size()) return;
  MacroRecord& m = macros_[static_cast<std::size_t>(selectedMacro_)];
  m.actions = actions_.rows;
  m.cycles = ClampMacroCycles(cycles_->text().toLongLong());
}

void KeyEditor::SelectMacro(int position) {
  if (position == selectedMacro_ && position >= 0) return;
  // Must come before selectedMacro_ changes, since it writes to the macro that index names.
  StoreSelectedMacro();
  selectedMacro_ = position;
  loading_ = true;
  macroList_->setCurrentIndex(position);
  loading_ = false;
  LoadSelectedMacro();
}

void KeyEditor::LoadSelectedMacro() {
  ClearActions(actions_);
  if (selectedMacro_ >= 0 && static_cast<std::size_t>(selectedMacro_) < macros_.size()) {
    const MacroRecord& m = macros_[static_cast<std::size_t>(selectedMacro_)];
    actions_.rows = m.actions;
    loading_ = true;
    cycles_->setText(QString::number(m.cycles));
    loading_ = false;
  }
  ShowActions();
  UpdateMacroControls();
}

// Record stays enabled during a recording because it is also the stop button. Add, delete and the
// list are locked, so the selection cannot be changed with them meanwhile.
void KeyEditor::UpdateMacroControls() {
  const bool selected = selectedMacro_ >= 0;
  const bool recording = Recording();
  using namespace editor_id;
  for (int id : {kRecord, kDeleteAction, kClearActions, kTop, kUp, kDown, kBottom, kRecordDelay})
    Control(id)->setEnabled(selected);
  addMacro_->setEnabled(!recording);
  deleteMacro_->setEnabled(!recording && selected);
  macroList_->setEnabled(!recording);
}

void KeyEditor::OnCyclesEdited() {
  if (loading_) return;
  const QString text = cycles_->text();
  if (text.isEmpty()) return;  // the user is still typing
  const QString clamped = QString::number(ClampMacroCycles(text.toLongLong()));
  // The text is rewritten only when it differs, as setText moves the cursor to the end. Leading
  // zeros go this way too.
  if (clamped != text) {
    loading_ = true;
    cycles_->setText(clamped);
    loading_ = false;
  }
  SetDirty();
}

}  // namespace tarvolin
