#include "ui/key_cap_button.h"

#include <QFontMetrics>
#include <QPainter>

namespace tarvolin::ui {

namespace {
const QColor kLegendColour(255, 130, 0);  // the caption colour under the mouse
constexpr int kLegendMargin = 3;
// Buttons lower than this (the G keys) carry their name in the upper half: the
// legend takes the lower half in the smaller sizes only.
constexpr int kShortButtonHeight = 30;

// The legend fonts, largest first: bold, regular, then condensed and smaller.
QFont LegendFont(int step) {
  QFont font;
  font.setPixelSize(step < 2 ? 9 : 8);
  font.setBold(step == 0);
  if (step >= 2) font.setStretch(QFont::Condensed);
  return font;
}
constexpr int kLegendFontCount = 3;
}  // namespace

void KeyCapButton::SetLegend(const QString& legend) {
  if (legend == legend_) return;
  legend_ = legend;
  update();
}

QRect KeyCapButton::LegendArea(const QFont& font) const {
  QRect area = rect().adjusted(kLegendMargin, kLegendMargin, -kLegendMargin, -kLegendMargin);
  if (height() < kShortButtonHeight) area.setTop(area.bottom() - QFontMetrics(font).height() + 2);
  return area;
}

KeyCapButton::Fitted KeyCapButton::FitLegend() const {
  const int first = height() < kShortButtonHeight ? 1 : 0;
  for (int step = first; step < kLegendFontCount; ++step) {
    const QFont font = LegendFont(step);
    if (QFontMetrics(font).horizontalAdvance(legend_) <= LegendArea(font).width()) return {font, legend_};
  }
  const QFont font = LegendFont(kLegendFontCount - 1);
  return {font, QFontMetrics(font).elidedText(legend_, Qt::ElideRight, LegendArea(font).width())};
}

QString KeyCapButton::ShownLegend() const { return legend_.isEmpty() ? QString() : FitLegend().text; }

void KeyCapButton::paintEvent(QPaintEvent* event) {
  CPngButton::paintEvent(event);
  if (legend_.isEmpty()) return;
  const Fitted fitted = FitLegend();
  QPainter p(this);
  p.setFont(fitted.font);
  p.setPen(kLegendColour);
  p.drawText(LegendArea(fitted.font), Qt::AlignHCenter | Qt::AlignBottom, fitted.text);
}

}  // namespace tarvolin::ui
