#include "widgets/reading_order.h"

#include <QWidget>

#include <algorithm>

namespace tarvolin {

QList<QWidget*> ReadingOrder(QWidget* window) {
  QList<QWidget*> controls;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() == window && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) controls << w;
  }
  auto place = [window](const QWidget* w) { return QRect(w->mapTo(window, QPoint(0, 0)), w->size()); };
  std::stable_sort(controls.begin(), controls.end(),
                   [&](const QWidget* a, const QWidget* b) { return place(a).center().y() < place(b).center().y(); });
  QList<QWidget*> ordered;
  for (qsizetype start = 0; start < controls.size();) {
    const QRect first = place(controls[start]);
    qsizetype end = start + 1;
    // One line: middles within half the lower height of each other (a key two
    // rows high lies between its rows, a line of its own).
    while (end < controls.size()) {
      const QRect next = place(controls[end]);
      if (next.center().y() - first.center().y() > std::min(first.height(), next.height()) / 2) break;
      ++end;
    }
    QList<QWidget*> row = controls.mid(start, end - start);
    std::stable_sort(row.begin(), row.end(),
                     [&](const QWidget* a, const QWidget* b) { return place(a).left() < place(b).left(); });
    ordered << row;
    start = end;
  }
  return ordered;
}

}  // namespace tarvolin
