/*
 * Filters entries by the typed text and lays the matches over the window as a drop-down. Refilter
 * rebuilds shown_ and the rows together, so that a row number is also an index into shown_, which
 * gives the entry's position in entries_. Typing refilters and then opens; a click or Return ends
 * in PickRow, which turns the row into that position for the owner's callback. The line keeps the
 * focus throughout, so its key handler moves the list's current row.
 */
#include "ui/key_editor/find_field.h"

#include <QKeyEvent>
#include <QListWidget>

#include <algorithm>

#include "core/common/name_filter.h"
#include "widgets/skin_style.h"

namespace tarvolin {

namespace {

constexpr int kRowHeight = 26;
constexpr int kMostRows = 6;
constexpr int kMinWidth = 200;
constexpr int kMargin = 8;  // kept free at the window's edges
const QColor kGreyText(0x8a, 0x90, 0x9a);

}  // namespace

FindField::FindField(QWidget* parent) : QLineEdit(parent) {
  setClearButtonEnabled(true);
  // A child of the window, so that it can lie over the controls below the line;
  // the window owns it.
  results_ = new QListWidget(parent ? parent->window() : nullptr);
  results_->setObjectName(QStringLiteral("findResults"));
  results_->setStyleSheet(SkinControlStyleSheet());
  // The focus stays in the line while the user moves in the list and picks.
  results_->setFocusPolicy(Qt::NoFocus);
  results_->setUniformItemSizes(true);
  results_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  results_->hide();
  connect(results_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { PickRow(results_->row(item)); });
  connect(this, &QLineEdit::textEdited, this, [this] {
    Refilter();
    OpenResults();
  });
}

// The text already in the line filters the new entries at once; an open drop-down stays open.
void FindField::SetEntries(std::vector<Entry> entries) {
  entries_ = std::move(entries);
  Refilter();
}

void FindField::Refilter() {
  std::vector<std::vector<std::string>> names;
  names.reserve(entries_.size());
  for (const Entry& e : entries_) names.push_back(e.names);
  shown_.clear();
  for (std::size_t at : MatchingEntries(names, text().toStdString())) shown_.push_back(static_cast<int>(at));
  // Null once the window has destroyed the list, which can happen while this field still exists.
  if (!results_) return;
  results_->clear();
  for (int at : shown_) {
    const Entry& e = entries_[static_cast<std::size_t>(at)];
    auto* item = new QListWidgetItem(e.shown, results_);
    if (!e.note.isEmpty()) {
      item->setForeground(kGreyText);
      item->setToolTip(e.note);
    }
  }
  if (shown_.empty()) {
    auto* item = new QListWidgetItem(nothing_, results_);
    // shown_ is empty here, so PickRow refuses this row.
    item->setFlags(Qt::NoItemFlags);
  } else {
    // Return then picks the first match without a Down first.
    results_->setCurrentRow(0);
  }
  results_->setAccessibleName(accessibleName());
}

void FindField::OpenResults() {
  if (!results_ || !isVisible()) return;
  QWidget* window = results_->parentWidget();
  const int rows = std::clamp(results_->count(), 1, kMostRows);
  const QPoint below = mapTo(window, QPoint(0, height() + 2));
  const int width = std::max(this->width(), kMinWidth);
  // A 600 wide window and a 200 wide list give x at most 392; the inner max keeps the upper bound
  // from falling below kMargin, which std::clamp requires.
  const int x = std::clamp(below.x(), kMargin, std::max(kMargin, window->width() - width - kMargin));
  // Ten matches give 6 * 26 + 4 = 160 pixels, less when the window ends sooner, but never under
  // one row.
  const int height = std::min(rows * kRowHeight + 4, window->height() - below.y() - kMargin);
  results_->setGeometry(x, below.y(), width, std::max(height, kRowHeight));
  results_->show();
  results_->raise();
}

void FindField::CloseResults() {
  if (results_) results_->hide();
}

void FindField::PickRow(int row) {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return;
  const int position = shown_[static_cast<std::size_t>(row)];
  CloseResults();
  if (pick_) pick_(position);
}

// Stops at the ends: from row 8 of ten, Page Down aims at 14 and lands on 9.
void FindField::Step(int by) {
  if (shown_.empty()) return;
  const int last = static_cast<int>(shown_.size()) - 1;
  results_->setCurrentRow(std::clamp(results_->currentRow() + by, 0, last));
}

void FindField::keyPressEvent(QKeyEvent* event) {
  const bool open = results_ && results_->isVisible();
  switch (event->key()) {
    case Qt::Key_Down:
      if (open) Step(1);
      else OpenResults();
      return;
    case Qt::Key_Up:
      if (open) Step(-1);
      return;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
      if (open) Step(event->key() == Qt::Key_PageDown ? kMostRows : -kMostRows);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (open) {
        PickRow(results_->currentRow());
        return;
      }
      break;
    case Qt::Key_Escape:
      // Closes the drop-down; with none open, Escape is the window's.
      if (open) {
        CloseResults();
        return;
      }
      event->ignore();
      return;
    default: break;
  }
  QLineEdit::keyPressEvent(event);
}

void FindField::focusOutEvent(QFocusEvent* event) {
  CloseResults();
  QLineEdit::focusOutEvent(event);
}

// The list is the window's child, so hiding this field alone would leave it on screen.
void FindField::hideEvent(QHideEvent* event) {
  CloseResults();
  QLineEdit::hideEvent(event);
}

}  // namespace tarvolin
