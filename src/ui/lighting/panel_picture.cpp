/*
 * Makes a label with a picture behave like a toggle for mouse, keyboard and screen reader. All
 * three routes end in the Clicked signal and leave the on state alone; the owner reacts and calls
 * ShowPicture with the new picture and state. ShowPicture in turn tells assistive technology about
 * a change, and the accessible object reads the state back through IsOn.
 */
#include "ui/lighting/panel_picture.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "widgets/skin_style.h"

namespace tarvolin::ui {

namespace {

class PanelPictureAccessible : public QAccessibleWidget {
 public:
  explicit PanelPictureAccessible(PanelPicture* picture) : QAccessibleWidget(picture, QAccessible::CheckBox) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = Picture()->IsOn();
    return s;
  }

  QStringList actionNames() const override { return QStringList{toggleAction(), pressAction()}; }

  // Later, as a click: the answer to the screen reader must not wait for what
  // the click opens.
  void doAction(const QString& action) override {
    if (action != toggleAction() && action != pressAction()) return;
    QMetaObject::invokeMethod(
        Picture(), [picture = QPointer<PanelPicture>(Picture())] { if (picture) emit picture->Clicked(); },
        Qt::QueuedConnection);
  }

  // Qt offers objects of other classes here too and may ask under a base class name; nullptr lets
  // it go on looking.
  static QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* picture = qobject_cast<PanelPicture*>(object);
    if (!picture || className != QLatin1String(picture->metaObject()->className())) return nullptr;
    return new PanelPictureAccessible(picture);
  }

 private:
  PanelPicture* Picture() const { return static_cast<PanelPicture*>(widget()); }
};

}  // namespace

PanelPicture::PanelPicture(QWidget* parent) : QLabel(parent) {
  // The static makes the factory register once per process, however many pictures are created.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(&PanelPictureAccessible::Factory);
    return true;
  }();
  (void)factoryInstalled;
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::TabFocus);
}

void PanelPicture::ShowPicture(const QString& name, const QPixmap& picture, bool on) {
  name_ = name;
  setPixmap(picture);
  if (on == on_) return;
  on_ = on;
  QAccessible::State changed;
  // The event carries which flags changed, not their new values; a reader asks state() for those,
  // so on_ is set before it is sent.
  changed.checked = true;
  QAccessibleStateChangeEvent event(this, changed);
  QAccessible::updateAccessibility(&event);
}

// A click is a left press and release inside the picture, like a button's.
void PanelPicture::mousePressEvent(QMouseEvent* event) {
  // Pressing another button in between clears the flag, so the left release that follows is no
  // click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void PanelPicture::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click) emit Clicked();
}

namespace {

// Enter on the number pad carries KeypadModifier, so that one is ignored; Ctrl+Space is not a
// press.
bool PressKey(const QKeyEvent* event) {
  const int key = event->key();
  return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
         (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

}  // namespace

void PanelPicture::keyPressEvent(QKeyEvent* event) {
  if (!PressKey(event)) {
    QLabel::keyPressEvent(event);
    return;
  }
  // Repeats do not arm a click, so a key already held when the focus arrives does nothing on
  // release.
  if (!event->isAutoRepeat()) keyDown_ = true;
  event->accept();
}

void PanelPicture::keyReleaseEvent(QKeyEvent* event) {
  if (!PressKey(event) || event->isAutoRepeat()) {
    QLabel::keyReleaseEvent(event);
    return;
  }
  const bool click = keyDown_;
  keyDown_ = false;
  event->accept();
  if (click) emit Clicked();
}

void PanelPicture::focusInEvent(QFocusEvent* event) {
  // The reason is known only in this event, so the answer is kept for paintEvent.
  focusShown_ = ShowsFocusFrame(event->reason());
  QLabel::focusInEvent(event);
}

void PanelPicture::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus() || !focusShown_) return;
  QPainter p(this);
  DrawFocusFrame(p, QRectF(rect()));
}

}  // namespace tarvolin::ui
