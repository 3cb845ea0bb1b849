/*
 * Fills a button text style from a point size; the selected colour comes from the skin, the rest
 * is fixed here.
 */
#include "widgets/caption_style.h"

#include "widgets/skin_style.h"

namespace tarvolin {

CPngButton::TextStyle DialogCaptionStyle(int points) {
  CPngButton::TextStyle s;
  s.showText = true;
  s.pointSize = points;
  s.face = QStringLiteral("Arial Unicode MS");
  s.normal = QColor(255, 255, 255);
  s.over = QColor(255, 255, 255);  // the picture's accent edge marks it
  s.down = QColor(255, 155, 4);
  s.disabled = QColor(127, 127, 127);
  s.selected = SkinFocusColour();
  return s;
}

}  // namespace tarvolin
