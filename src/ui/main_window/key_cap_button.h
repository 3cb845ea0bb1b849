#pragma once
// A key or G button of the main window: an image button that also writes the
// key's assignment on its face, small and in the accent colour, along its
// bottom edge (on the low G keys, right of their name).
#include <QFont>
#include <QString>

#include "widgets/png_button.h"

namespace tarvolin::ui {

class KeyCapButton : public CPngButton {
  Q_OBJECT

 public:
  using CPngButton::CPngButton;

  void SetLegend(const QString& legend);
  const QString& Legend() const { return legend_; }
  // The legend as it fits the face: whole in the largest legend font it fits in,
  // else cut with an ellipsis (the tooltip names the assignment in full).
  QString ShownLegend() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Fitted {
    QFont font;
    QString text;
  };
  Fitted FitLegend() const;
  bool Short() const;
  QRect LegendArea() const;

  QString legend_;
};

}  // namespace tarvolin::ui
