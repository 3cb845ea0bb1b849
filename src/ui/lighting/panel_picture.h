#pragma once
// A picture control of the lighting panel that the user can click: the switch,
// the direction and tool choices, all-on and all-off, the option pictures. It
// remembers the file name of what it shows, so a test can ask which picture is up.
#include <QLabel>
#include <QString>

namespace tarvolin::ui {

class PanelPicture : public QLabel {
  Q_OBJECT

 public:
  explicit PanelPicture(QWidget* parent = nullptr);

  void ShowPicture(const QString& name, const QPixmap& picture);
  const QString& PictureName() const { return name_; }

 signals:
  void Clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QString name_;
  bool pressed_ = false;
};

}  // namespace tarvolin::ui
