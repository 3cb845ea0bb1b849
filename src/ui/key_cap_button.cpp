#include "ui/key_cap_button.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin::ui {

namespace {
const QColor kLegendColour(255, 130, 0);  // the caption colour under the mouse
constexpr int kLegendPixelSize = 9;
constexpr int kLegendMargin = 2;
// Buttons lower than this (the G keys) carry their name in the middle: the legend
// then gets a backing strip of its own along the bottom.
constexpr int kShortButtonHeight = 30;
const QColor kStripColour(20, 22, 26, 225);
}  // namespace

void KeyCapButton::SetLegend(const QString& legend) {
  if (legend == legend_) return;
  legend_ = legend;
  update();
}

void KeyCapButton::paintEvent(QPaintEvent* event) {
  CPngButton::paintEvent(event);
  if (legend_.isEmpty()) return;
  QPainter p(this);
  QFont font = p.font();
  font.setPixelSize(kLegendPixelSize);
  font.setBold(true);
  p.setFont(font);
  p.setPen(kLegendColour);
  QRect area = rect().adjusted(kLegendMargin, kLegendMargin, -kLegendMargin, -kLegendMargin);
  const QFontMetrics metrics(font);
  if (height() < kShortButtonHeight) {
    area.setTop(area.bottom() - metrics.height() + 1);
    p.fillRect(area, kStripColour);
  }
  p.drawText(area, Qt::AlignHCenter | Qt::AlignBottom, metrics.elidedText(legend_, Qt::ElideRight, area.width()));
}

}  // namespace tarvolin::ui
