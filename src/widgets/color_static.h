#pragma once
// ColorStatic: a text label drawn in its own colour on a see-through background,
// so the window's picture shows behind it.
#include <QLabel>

namespace tarvolin {

class ColorStatic : public QLabel {
  Q_OBJECT

 public:
  explicit ColorStatic(QWidget* parent = nullptr);
  // Stores the colour and draws at once.
  void SetTextColor(const QColor& colour);
  QColor TextColor() const { return colour_; }

 private:
  QColor colour_ = Qt::white;
};

}  // namespace tarvolin
