// The key editor's action list: showing the selected macro's actions, recorded
// insertions, delete, clear, move, and editing a cell in place.
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "core/keys/key_names.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "ui/key_editor/key_editor.h"
#include "ui/key_editor/key_input_filter.h"
#include "widgets/list_combo.h"
#include "widgets/skin_style.h"

namespace tarvolin {

namespace {

const QColor kRowTextColour(0x9A, 0xA0, 0xA8);  // grey text: rows are data, not controls

// An arrow and a word, both at the column's left edge.
QString StateText(std::uint16_t state, int language) {
  // Any state other than release is shown as a press.
  const bool release = state == kMacroRelease;
  return QString::fromUtf8(release ? "\u2191 " : "\u2193 ") +
         QString::fromStdString(LoadLangText(release ? "MACRO_STATE_RELEASE" : "MACRO_STATE_PRESS", language));
}

}  // namespace

// Copies one row of actions_ into the tree; the tree item and the action must both exist at this
// index already.
void KeyEditor::ShowRow(int row) {
  QTreeWidgetItem* item = actionList_->topLevelItem(row);
  const MacroAction& a = actions_.rows[static_cast<std::size_t>(row)];
  item->setText(0, QString::fromStdString(KeyName(a.key, language_)));
  item->setText(1, StateText(a.state, language_));
  item->setText(2, QString::number(a.delay));
  for (int c = 0; c < 3; ++c) item->setForeground(c, kRowTextColour);
}

// Rebuilds the whole tree from actions_, closing a cell editor first because its row may be gone
// or moved. The selection is saved before the clear and put back after it, so that a current-row
// change reported in between cannot lose it.
void KeyEditor::ShowActions() {
  CloseCellEditor();
  const int selected = actions_.selected;
  actionList_->clear();  // reports no current row
  actions_.selected = selected;
  QList<QTreeWidgetItem*> items;
  for (std::size_t i = 0; i < actions_.rows.size(); ++i) items << new QTreeWidgetItem();
  actionList_->addTopLevelItems(items);
  for (int i = 0; i < static_cast<int>(actions_.rows.size()); ++i) ShowRow(i);
  if (actions_.selected >= 0) {
    QTreeWidgetItem* item = actionList_->topLevelItem(actions_.selected);
    actionList_->setCurrentItem(item);
    actionList_->scrollToItem(item);
  }
}

// Takes the insertion point from the tree's current row, -1 when there is none. Only one item is
// added instead of rebuilding the tree, and it becomes current, so the next recorded action is
// placed relative to it.
void KeyEditor::InsertRecorded(const RecordedAction& action) {
  actions_.selected = actionList_->indexOfTopLevelItem(actionList_->currentItem());
  const RecordedAction row{RecordedDelay(action.delay, recordDelay_->isChecked()), action.key, action.state};
  const int at = InsertAction(actions_, row);
  if (at < 0) return;
  actionList_->insertTopLevelItem(at, new QTreeWidgetItem());
  // The row before is drawn again too, so that it shows its action as it stands after the
  // insertion.
  if (at > 0) ShowRow(at - 1);
  ShowRow(at);
  QTreeWidgetItem* item = actionList_->topLevelItem(at);
  actionList_->setCurrentItem(item);
  actionList_->scrollToItem(item);
  SetDirty();
}

// The tree's current row is copied into actions_ first, since the deletion works on
// actions_.selected; ShowActions then makes current whatever row the deletion left selected.
void KeyEditor::DeleteAction() {
  actions_.selected = actionList_->indexOfTopLevelItem(actionList_->currentItem());
  if (!DeleteSelectedAction(actions_)) return;
  ShowActions();
  SetDirty();
}

void KeyEditor::ClearAllActions() {
  if (actions_.rows.empty()) return;
  if (!host_.AskYesNo("MACRO_ACTION_CLEAR_CONFIRM", Text("MACRO_ACTION_CLEAR_CONFIRM"))) return;
  ClearActions(actions_);
  ShowActions();
  SetDirty();
}

void KeyEditor::MoveAction(ActionMove move) {
  actions_.selected = actionList_->indexOfTopLevelItem(actionList_->currentItem());
  // A move that changes nothing must not mark the editor as edited.
  if (!MoveSelectedAction(actions_, move)) return;
  ShowActions();
  SetDirty();
}

// Opens an editor over one cell: a line for the delay, a combo for the key or the state. Only one
// exists at a time, held in cellEditor_, and the handlers compare against that pointer to ignore
// an editor already closed.
void KeyEditor::BeginCellEdit(QTreeWidgetItem* item, int column) {
  CloseCellEditor();
  const int row = actionList_->indexOfTopLevelItem(item);
  if (row < 0) return;
  if (column < 0 || column > 2) {
    host_.ShowMessage("MACRO_ACTION_ERR_MODIFY", Text("MACRO_ACTION_ERR_MODIFY"));
    return;
  }
  actions_.selected = row;
  QRect cell = actionList_->visualItemRect(item);
  // The item's rectangle covers the row, so it is narrowed to the column. The width comes last
  // because setLeft keeps the right edge and so changes the width.
  cell.setLeft(actionList_->header()->sectionViewportPosition(column));
  cell.setWidth(actionList_->header()->sectionSize(column));
  const MacroAction& a = actions_.rows[static_cast<std::size_t>(row)];
  if (column == 2) {
    // A recording takes every key, so it has to stop before digits can reach the line.
    if (Recording()) ToggleRecording();
    auto* edit = new QLineEdit(actionList_->viewport());
    edit->setObjectName(QStringLiteral("delayEditor"));
    edit->setStyleSheet(SkinControlStyleSheet());
    // Nine digits at most, so the number cannot overflow when read; an empty text is accepted and
    // reads as 0.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), edit));
    edit->setText(QString::number(a.delay));
    edit->selectAll();
    edit->setGeometry(cell);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, row] {
      // editingFinished can come twice, for Return and again when the focus leaves; the pointer is
      // cleared below before the value is stored, so the second one returns here.
      if (cellEditor_ != edit) return;
      const QString text = edit->text();
      cellEditor_ = nullptr;
      edit->deleteLater();
      FinishDelayEdit(row, text);
    });
    cellEditor_ = edit;
    edit->show();
    edit->setFocus();
    return;
  }
  auto* combo = new CComboBox4ListCtrl(actionList_->viewport());
  combo->setObjectName(column == 0 ? QStringLiteral("keyEditor") : QStringLiteral("stateEditor"));
  combo->setStyleSheet(SkinControlStyleSheet());
  if (column == 0) {
    for (std::uint16_t p = 0; p < kKeyListSize; ++p) combo->addItem(QString::fromStdString(KeyListName(p, language_)));
    const std::uint16_t at = ListPositionOfKeyCode(a.key);
    // A key that is not in the list leaves the combo without a selection.
    combo->setCurrentIndex(at < kKeyListSize ? at : -1);
  } else {
    combo->addItems({StateText(kMacroPress, language_), StateText(kMacroRelease, language_)});
    combo->setCurrentIndex(a.state == kMacroRelease ? 1 : 0);
  }
  // Queued, so the combo has finished its own handling of the pick before it is closed; the
  // QPointer covers a combo deleted in the meantime.
  connect(
      combo, &QComboBox::activated, this,
      [this, combo = QPointer<CComboBox4ListCtrl>(combo), row, column](int position) {
        if (!combo || cellEditor_ != combo) return;  // closed meanwhile
        CloseCellEditor();
        if (column == 0) {
          FinishKeyEdit(row, position);
        } else {
          FinishStateEdit(row, position);
        }
      },
      Qt::QueuedConnection);
  combo->setGeometry(cell);
  cellEditor_ = combo;
  combo->show();
  combo->setFocus();
  combo->showPopup();
}

void KeyEditor::FinishKeyEdit(int row, int position) {
  const KeyCode code = KeyCodeOfListPosition(static_cast<std::uint16_t>(position));
  // The row is checked again, as the list may have changed since the editor opened.
  if (code == kNoKey || row < 0 || static_cast<std::size_t>(row) >= actions_.rows.size()) return;
  actions_.rows[static_cast<std::size_t>(row)].key = code;
  ShowRow(row);
  SetDirty();
}

void KeyEditor::FinishStateEdit(int row, int position) {
  if (row < 0 || static_cast<std::size_t>(row) >= actions_.rows.size() || position < 0) return;
  // Follows the order in which BeginCellEdit adds the items: 0 is press, 1 is release.
  actions_.rows[static_cast<std::size_t>(row)].state = position == 1 ? kMacroRelease : kMacroPress;
  ShowRow(row);
  SetDirty();
}

void KeyEditor::FinishDelayEdit(int row, const QString& text) {
  if (row < 0 || static_cast<std::size_t>(row) >= actions_.rows.size()) return;
  // Over the maximum the user is told, and the delay that the normalising returned is stored all
  // the same.
  const MacroDelay delay = NormaliseMacroDelay(text.toULongLong());
  if (delay.overMaximum) {
    host_.ShowMessage("MACRO_ACTION_ERR_DELAY_MAX", QString::fromStdString(FormatWithNumber(LoadLangText("MACRO_ACTION_ERR_DELAY_MAX", language_),
                                                              static_cast<long long>(kMaxMacroDelay))));
  }
  actions_.rows[static_cast<std::size_t>(row)].delay = delay.delay;
  ShowRow(row);
  SetDirty();
}

void KeyEditor::CloseCellEditor() {
  if (cellEditor_) {
    QWidget* editor = cellEditor_;
    // Cleared before hiding: losing the focus makes the delay line report editingFinished, and its
    // handler must then find itself closed and drop the text. Deletion is deferred because this
    // can run inside the editor's own signal.
    cellEditor_ = nullptr;
    editor->hide();
    editor->deleteLater();
  }
}

bool KeyEditor::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && (input_->Armed() || Recording())) {
    // Buttons' shortcuts must not act while keys are captured or recorded.
    event->accept();
    return true;
  }
  return CBaseDialog::event(event);
}

}  // namespace tarvolin
