#pragma once
// Where the key editor opens: beside the button that was clicked, on the screen
// that holds it, tried in a fixed order so the window covers as little of the
// keyboard view as possible.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace tarvolin {

// Top-left corner for a window of `size` next to `button` within `available`:
// below-right of the button; else above it on its right side; else below it on
// its left side; else above it on its left side; else below-right, moved into
// `available` as far as needed (the top-left corner first when it is too small).
QPoint PlaceBesideButton(QSize size, const QRect& button, const QRect& available);
// Top-left corner that centres the window in `available`.
QPoint CentreIn(QSize size, const QRect& available);

}  // namespace tarvolin
