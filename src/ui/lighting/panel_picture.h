#pragma once
// A picture control of the lighting panel that the user can click: the switch,
// the direction and tool choices, the option pictures and preset colours. It
// remembers the file name of what it shows, so a test can ask which picture is up.
// To a screen reader it is a check box, checked while its picture shows it
// chosen (the switch while the panel is open); pressing it clicks it.
#include <QLabel>
#include <QString>

namespace tarvolin::ui {

class PanelPicture : public QLabel {
  Q_OBJECT

 public:
  explicit PanelPicture(QWidget* parent = nullptr);

  // `on`: the picture shows the control chosen.
  void ShowPicture(const QString& name, const QPixmap& picture, bool on);
  const QString& PictureName() const { return name_; }
  bool IsOn() const { return on_; }

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // Tab reaches the picture; Space, Return and Enter click it (on the release),
  // and the focus shows as the skin's focus frame.
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString name_;
  bool on_ = false;
  bool pressed_ = false;
  bool keyDown_ = false;
  bool focusShown_ = false;  // the focus came from the keyboard
};

}  // namespace tarvolin::ui
