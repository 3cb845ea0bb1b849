/*
 * Draws a horizontal slider from two pictures, a channel and a thumb, and turns mouse and keys
 * into positions. User moves go through MoveByUser, which clamps, repaints, tells screen readers
 * and emits PositionChanged; SetPos does the same for the program but without the signal.
 * ThumbLeft and PositionAt convert between positions and pixels and have to be changed together.
 */
#include "widgets/bitmap_slider.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "widgets/bitmap_slider_accessible.h"

namespace tarvolin {

CBitmapSlider::CBitmapSlider(QWidget* parent) : QWidget(parent) {
  // The factory is registered for the whole application, so this runs once, with the first slider.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&BitmapSliderAccessible::Factory);
    return true;
  }();
  (void)factoryInstalled;
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_TranslucentBackground);
}

void CBitmapSlider::SetChannel(const QPixmap& channel) {
  channel_ = channel;
  update();
}

void CBitmapSlider::SetThumb(const QPixmap& thumb) {
  thumb_ = thumb;
  update();
}

void CBitmapSlider::SetRange(int minimum, int maximum) {
  min_ = std::min(minimum, maximum);
  max_ = std::max(minimum, maximum);
  pos_ = std::clamp(pos_, min_, max_);
  update();
}

void CBitmapSlider::SetPos(int position) {
  position = std::clamp(position, min_, max_);
  if (position == pos_) return;
  pos_ = position;
  update();
  TellValue();
}

// Screen readers follow the value through this event.
void CBitmapSlider::TellValue() {
  QAccessibleValueChangeEvent event(this, pos_);
  QAccessible::updateAccessibility(&event);
}

int CBitmapSlider::ThumbWidth() const {
  // Without a picture the thumb counts as a square of the slider's height.
  return thumb_.isNull() ? height() : int(thumb_.deviceIndependentSize().width());
}

int CBitmapSlider::ThumbLeft(int position) const {
  const int travel = std::max(0, width() - ThumbWidth());
  if (max_ == min_) return 0;
  // With width 210, thumb 10 and range 0 to 100, position 25 lies at 25 * 200 / 100 = 50.
  return (std::clamp(position, min_, max_) - min_) * travel / (max_ - min_);
}

int CBitmapSlider::PositionAt(int x) const {
  const int travel = std::max(1, width() - ThumbWidth());
  // Half a thumb is taken off so that the thumb's middle lands under the pointer: with the sizes
  // from ThumbLeft, x 55 gives 50 / 200 = 0.25, position 25. A travel of at least 1 avoids
  // dividing by zero.
  const double fraction = double(x - ThumbWidth() / 2) / travel;
  return std::clamp(min_ + int(std::lround(fraction * (max_ - min_))), min_, max_);
}

void CBitmapSlider::MoveByUser(int position) {
  position = std::clamp(position, min_, max_);
  if (position == pos_) return;
  pos_ = position;
  update();
  TellValue();
  emit PositionChanged(pos_);
}

void CBitmapSlider::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!channel_.isNull()) {
    const QSizeF size = channel_.deviceIndependentSize();
    p.drawPixmap(QRectF(0, (height() - size.height()) / 2, width(), size.height()), channel_, channel_.rect());
  }
  if (!thumb_.isNull()) {
    const QSizeF size = thumb_.deviceIndependentSize();
    p.drawPixmap(QPointF(ThumbLeft(pos_), (height() - size.height()) / 2), thumb_);
  }
}

void CBitmapSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  MoveByUser(PositionAt(event->position().toPoint().x()));
}

void CBitmapSlider::mouseReleaseEvent(QMouseEvent* event) {
  // Released is sent only after a left press on the slider; key moves do not send it.
  if (event->button() != Qt::LeftButton || !dragging_) return;
  dragging_ = false;
  emit Released();
}

void CBitmapSlider::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) MoveByUser(PositionAt(event->position().toPoint().x()));
}

void CBitmapSlider::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: MoveByUser(pos_ - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Up: MoveByUser(pos_ + 1); break;
    case Qt::Key_Home: MoveByUser(min_); break;
    case Qt::Key_End: MoveByUser(max_); break;
    // The base class ignores the key, which passes it on to the parent.
    default: QWidget::keyPressEvent(event);
  }
}

}  // namespace tarvolin
