#pragma once
// A key or G button of the main window: an image button that also writes the
// key's assignment on its face, small and in the accent colour, along its
// bottom edge.
#include <QString>

#include "widgets/png_button.h"

namespace tarvolin::ui {

class KeyCapButton : public CPngButton {
  Q_OBJECT

 public:
  using CPngButton::CPngButton;

  void SetLegend(const QString& legend);
  const QString& Legend() const { return legend_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString legend_;
};

}  // namespace tarvolin::ui
