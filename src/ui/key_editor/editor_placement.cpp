#include "ui/key_editor/editor_placement.h"

#include <algorithm>

namespace tarvolin {

namespace {

// `at` moved the least distance that puts a window of `size` inside `available`;
// a window larger than the area keeps its top-left corner (title, first controls)
// inside it.
QPoint ClampInto(QPoint at, QSize size, const QRect& available) {
  const int x = std::max(available.left(), std::min(at.x(), available.right() + 1 - size.width()));
  const int y = std::max(available.top(), std::min(at.y(), available.bottom() + 1 - size.height()));
  return {x, y};
}

}  // namespace

QPoint PlaceBesideButton(QSize size, const QRect& button, const QRect& available) {
  const int right = button.x() + button.width();
  const int below = button.y() + button.height();
  const QPoint tries[] = {
      {right, below},                                            // below-right
      {right, button.y() - size.height()},                       // above, right side
      {button.x() - size.width(), below},                        // below, left side
      {button.x() - size.width(), button.y() - size.height()},  // above, left side
  };
  for (const QPoint& at : tries)
    if (available.contains(QRect(at, size))) return at;
  return ClampInto(tries[0], size, available);
}

QPoint CentreIn(QSize size, const QRect& available) {
  return {available.x() + (available.width() - size.width()) / 2,
          available.y() + (available.height() - size.height()) / 2};
}

}  // namespace tarvolin
