#include "ui/lighting/panel_picture.h"

#include <QMouseEvent>

namespace tarvolin::ui {

PanelPicture::PanelPicture(QWidget* parent) : QLabel(parent) { setCursor(Qt::PointingHandCursor); }

void PanelPicture::ShowPicture(const QString& name, const QPixmap& picture) {
  name_ = name;
  setPixmap(picture);
}

// A click is a left press and release inside the picture, like a button's.
void PanelPicture::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void PanelPicture::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit Clicked();
}

}  // namespace tarvolin::ui
