/*
 * Writes the text colour into the palette's WindowText role, which QLabel draws plain text with,
 * and keeps a copy.
 */
#include "widgets/color_static.h"

namespace tarvolin {

ColorStatic::ColorStatic(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(false);
  setAttribute(Qt::WA_TranslucentBackground);
  SetTextColor(colour_);
}

void ColorStatic::SetTextColor(const QColor& colour) {
  colour_ = colour;
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, colour);
  setPalette(pal);
  update();
}

}  // namespace tarvolin
