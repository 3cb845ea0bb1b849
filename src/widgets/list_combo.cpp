#include "widgets/list_combo.h"

#include "widgets/skin_message.h"

namespace tarvolin {

CComboBox4ListCtrl::CComboBox4ListCtrl(QWidget* parent) : QComboBox(parent) {
  // Only a choice made by the user reports; filling the list does not.
  connect(this, &QComboBox::activated, this, [this](int) { PostSkinMessage(target_, message_, wParam_, lParam_); });
}

void CComboBox4ListCtrl::SetTarget(QObject* target, int message, qintptr wParam, qintptr lParam) {
  target_ = target;
  message_ = message;
  wParam_ = wParam;
  lParam_ = lParam;
}

}  // namespace tarvolin
