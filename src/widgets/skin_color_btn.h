#pragma once
// CSkinColorBtn: a colour picker button in the skin's look: a colour swatch on
// the left half, a grey arrow part on the right. A click opens a palette of ten
// colour columns with "Automatic" and "Other..." (the full picker: Qt's own colour
// dialog in the skin's colours, never the desktop's).
#include <QColor>
#include <QPushButton>
#include <vector>

namespace tarvolin {

class CSkinColorBtn : public QPushButton {
  Q_OBJECT

 public:
  explicit CSkinColorBtn(QWidget* parent = nullptr);

  // An invalid colour is "none": the automatic colour is shown instead.
  void SetColor(const QColor& colour);
  QColor Color() const { return colour_; }
  void SetAutomaticColor(const QColor& colour);
  QColor AutomaticColor() const { return automatic_; }
  // The colour shown: the current one, or the automatic one when there is none.
  QColor EffectiveColor() const { return colour_.isValid() ? colour_ : automatic_; }
  const std::vector<QColor>& Palette() const { return palette_; }
  void SetOtherButtonText(const QString& text) { otherText_ = text; }
  void SetAutomaticText(const QString& text) { automaticText_ = text; }

 signals:
  // The user chose a colour (an invalid colour: the automatic choice).
  void ColorChosen(const QColor& colour);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void PopUp();
  void Choose(const QColor& colour);

  QColor colour_;
  QColor automatic_ = Qt::black;
  std::vector<QColor> palette_;
  QString otherText_ = QStringLiteral("Other...");
  QString automaticText_ = QStringLiteral("Automatic");
};

}  // namespace tarvolin
