/*
 * Answers a screen reader's questions from the live widget, so there is no second copy of the
 * position or range to keep in step. Qt calls Factory for an object, then asks interface_cast for
 * the value interface and reads or sets the value through it.
 */
#include "widgets/bitmap_slider_accessible.h"

#include "widgets/bitmap_slider.h"

namespace tarvolin {

BitmapSliderAccessible::BitmapSliderAccessible(CBitmapSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider) {}

CBitmapSlider* BitmapSliderAccessible::Slider() const { return static_cast<CBitmapSlider*>(widget()); }

void* BitmapSliderAccessible::interface_cast(QAccessible::InterfaceType type) {
  // The cast picks the second base's address within the object; a void* keeps no type, so a plain
  // this would be read as the wrong class.
  if (type == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QString BitmapSliderAccessible::text(QAccessible::Text t) const {
  if (t == QAccessible::Value) return QString::number(Slider()->Pos());
  return QAccessibleWidget::text(t);
}

QVariant BitmapSliderAccessible::currentValue() const { return Slider()->Pos(); }

// A value that does not convert to an integer arrives as 0.
void BitmapSliderAccessible::setCurrentValue(const QVariant& value) { Slider()->MoveByUser(value.toInt()); }

QVariant BitmapSliderAccessible::maximumValue() const { return Slider()->Maximum(); }

QVariant BitmapSliderAccessible::minimumValue() const { return Slider()->Minimum(); }

QVariant BitmapSliderAccessible::minimumStepSize() const { return 1; }

QAccessibleInterface* BitmapSliderAccessible::Factory(const QString& className, QObject* object) {
  auto* slider = qobject_cast<CBitmapSlider*>(object);
  // Only for the class itself: a subclass may bring its own.
  if (!slider || className != QLatin1String(slider->metaObject()->className())) return nullptr;
  return new BitmapSliderAccessible(slider);
}

}  // namespace tarvolin
