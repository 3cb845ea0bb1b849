// The key editor's find-as-you-type: a search line over each of its lists (keys,
// mouse functions, media keys, keyboard functions, macros). A pick chooses the
// entry exactly as the list itself (or, for keys, a captured key) would.
#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>

#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/keys/key_names.h"
#include "core/keys/key_search.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/key_editor/find_field.h"
#include "ui/key_editor/key_editor.h"
#include "ui/key_editor/mouse_functions.h"

namespace tarvolin {

void KeyEditor::ConnectFindFields() {
  // A found key is taken as a captured one: refused with the reason when the
  // keyboard cannot send it.
  keyFind_->SetPick([this](int at) { OnCapturedKey(findKeys_[static_cast<std::size_t>(at)]); });
  mouseFind_->SetPick([this](int at) { PickMouseFunction(at); });
  mediaFind_->SetPick([this](int at) { PickListRow(mediaList_, at); });
  functionFind_->SetPick([this](int at) { PickListRow(functionList_, at); });
  macroFind_->SetPick([this](int at) { PickListRow(macroList_, at); });
  // The macro names change with every add, delete and rename.
  QAbstractItemModel* macros = macroList_->model();
  auto refill = [this] {
    std::vector<FindField::Entry> entries;
    for (int i = 0; i < macroList_->count(); ++i) {
      const QString name = macroList_->itemText(i);
      entries.push_back({name, {name.toStdString()}, {}});
    }
    macroFind_->SetEntries(std::move(entries));
  };
  connect(macros, &QAbstractItemModel::rowsInserted, this, refill);
  connect(macros, &QAbstractItemModel::rowsRemoved, this, refill);
  connect(macros, &QAbstractItemModel::dataChanged, this, refill);
  connect(macros, &QAbstractItemModel::modelReset, this, refill);
}

void KeyEditor::LoadFindTexts() {
  const QString prompt = Text("KEY_FIND_PROMPT");
  const QString nothing = Text("KEY_FIND_NONE");
  const std::pair<FindField*, int> fields[] = {{keyFind_, 1134}, {mouseFind_, 1135}, {macroFind_, 1200},
                                               {mediaFind_, 1202}, {functionFind_, 1203}};
  for (const auto& [field, label] : fields) {
    field->setPlaceholderText(prompt);
    field->SetNothingText(nothing);
    field->setAccessibleName(QString::fromStdString(
        FormatWithString(LoadLangText("KEY_FIND_NAME", language_), Label(label)->text().toStdString())));
  }
  FillFindEntries();
}

void KeyEditor::FillFindEntries() {
  const auto text = [](const std::string& s) { return QString::fromStdString(s); };
  std::vector<FindField::Entry> keys;
  findKeys_ = SearchableKeys();
  for (KeyCode code : findKeys_) {
    const std::string name = FoundKeyName(code, language_);
    FindField::Entry e{text(name), KeySearchNames(code), {}};
    if (!IsRemapTarget(code)) {
      e.shown = text(FormatWithString(LoadLangText("KEY_FIND_NOT_TARGET", language_), name));
      e.note = text(FormatWithString(LoadLangText("KEY_NOT_REMAP_TARGET", language_), name));
    }
    keys.push_back(std::move(e));
  }
  keyFind_->SetEntries(std::move(keys));

  std::vector<FindField::Entry> mouse, media, functions;
  for (const MouseFunction& f : kMouseFunctions) mouse.push_back({Text(f.textKey), TextSearchNames(f.textKey), {}});
  for (const MediaKey& m : MediaKeyList())
    media.push_back({text(KeyName(m.code, language_)), KeySearchNames(m.code), {}});
  for (std::size_t i = 0; i < kFunctionKeyCount; ++i)
    functions.push_back({text(FunctionKeyName(i, language_)), FunctionKeySearchNames(i), {}});
  mouseFind_->SetEntries(std::move(mouse));
  mediaFind_->SetEntries(std::move(media));
  functionFind_->SetEntries(std::move(functions));
}

// As choosing the mouse option, then the row of the mouse list.
void KeyEditor::PickMouseFunction(int position) {
  SetMouseOption(true);
  SetKind(kAssignSingleKey, true);
  mouseList_->setCurrentIndex(position);
  SetDirty();
}

// As a user's choice in the list: the row becomes current, then "activated".
void KeyEditor::PickListRow(QComboBox* list, int position) {
  list->setCurrentIndex(position);
  emit list->activated(position);
}

}  // namespace tarvolin
