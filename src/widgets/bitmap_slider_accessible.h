#pragma once
// What a screen reader reads of a CBitmapSlider: a slider with its position as
// value and its range; setting the value moves the thumb as the user would.
#include <QAccessibleWidget>

namespace tarvolin {

class CBitmapSlider;

class BitmapSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit BitmapSliderAccessible(CBitmapSlider* slider);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QString text(QAccessible::Text t) const override;

  QVariant currentValue() const override;
  void setCurrentValue(const QVariant& value) override;
  QVariant maximumValue() const override;
  QVariant minimumValue() const override;
  QVariant minimumStepSize() const override;

  // Qt's accessibility factory for CBitmapSlider; installed once by the first slider.
  static QAccessibleInterface* Factory(const QString& className, QObject* object);

 private:
  CBitmapSlider* Slider() const;
};

}  // namespace tarvolin
