#pragma once
// CComboBox4ListCtrl: the drop-down list a list control opens over a cell for
// in-place editing. The owner hears the user's pick through QComboBox::activated
// (filling the list does not report), queued, so that it may close the list from
// its handler once the list has finished its own work.
#include <QComboBox>

namespace tarvolin {

class CComboBox4ListCtrl : public QComboBox {
  Q_OBJECT

 public:
  explicit CComboBox4ListCtrl(QWidget* parent = nullptr) : QComboBox(parent) {}
};

}  // namespace tarvolin
