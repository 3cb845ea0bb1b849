#pragma once
// Shared helpers of the toolkit tests: solid and marked pictures, pixel reads.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tarvolin::test {

inline QPixmap SolidPicture(QSize size, const QColor& colour) {
  QPixmap p(size);
  p.fill(colour);
  return p;
}

// The colour a widget shows at a point, as drawn by its own paint code.
inline QColor PixelOf(QWidget& widget, QPoint at) { return widget.grab().toImage().pixelColor(at); }

}  // namespace tarvolin::test
