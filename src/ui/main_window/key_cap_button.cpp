#include "ui/main_window/key_cap_button.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace tarvolin::ui {

namespace {
const QColor kLegendColour(255, 130, 0);  // the caption colour under the mouse
constexpr int kLegendMargin = 3;
// Buttons lower than this (the G keys) carry their name on the left, as wide as
// "G9": the legend takes the rest of the face, on the same line, right-aligned.
constexpr int kShortButtonHeight = 30;
constexpr int kShortCaptionWidth = 26;
constexpr int kShortRightMargin = 6;
constexpr int kShortBottomSkirt = 5;

// Chinese characters need a pixel more than Latin letters to stay readable.
bool HasHan(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// The legend fonts, largest first: bold, regular, then condensed and smaller.
QFont LegendFont(int step, bool han) {
  QFont font;
  font.setPixelSize((step < 2 ? 9 : 8) + (han ? 1 : 0));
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

bool KeyCapButton::Short() const { return height() < kShortButtonHeight; }

QRect KeyCapButton::LegendArea() const {
  if (Short()) return rect().adjusted(kShortCaptionWidth, 0, -kShortRightMargin, -kShortBottomSkirt);
  return rect().adjusted(kLegendMargin, kLegendMargin, -kLegendMargin, -kLegendMargin);
}

KeyCapButton::Fitted KeyCapButton::FitLegend() const {
  const bool han = HasHan(legend_);
  const int width = LegendArea().width();
  for (int step = 0; step < kLegendFontCount; ++step) {
    const QFont font = LegendFont(step, han);
    if (QFontMetrics(font).horizontalAdvance(legend_) <= width) return {font, legend_};
  }
  const QFont font = LegendFont(kLegendFontCount - 1, han);
  return {font, QFontMetrics(font).elidedText(legend_, Qt::ElideRight, width)};
}

QString KeyCapButton::ShownLegend() const { return legend_.isEmpty() ? QString() : FitLegend().text; }

void KeyCapButton::paintEvent(QPaintEvent* event) {
  CPngButton::paintEvent(event);
  if (legend_.isEmpty()) return;
  const Fitted fitted = FitLegend();
  QPainter p(this);
  p.setFont(fitted.font);
  p.setPen(kLegendColour);
  p.drawText(LegendArea(), Short() ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignBottom,
             fitted.text);
}

}  // namespace tarvolin::ui
