#pragma once
// CComboBox4ListCtrl: the drop-down list a list control opens over a cell for
// in-place editing. When the user picks an entry it posts the message its owner
// stored (with the stored parameters) to the owner's window.
#include <QComboBox>
#include <QPointer>

namespace tarvolin {

class CComboBox4ListCtrl : public QComboBox {
  Q_OBJECT

 public:
  explicit CComboBox4ListCtrl(QWidget* parent = nullptr);
  void SetTarget(QObject* target, int message, qintptr wParam, qintptr lParam);
  QObject* Target() const { return target_; }

 private:
  QPointer<QObject> target_;
  int message_ = 0;
  qintptr wParam_ = 0;
  qintptr lParam_ = 0;
};

}  // namespace tarvolin
