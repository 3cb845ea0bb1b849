#include "ui/key_editor/editor_placement.h"

namespace tarvolin {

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
  return tries[0];
}

QPoint CentreIn(QSize size, const QRect& available) {
  return {available.x() + (available.width() - size.width()) / 2,
          available.y() + (available.height() - size.height()) / 2};
}

}  // namespace tarvolin
