#pragma once
// Answers the skinned message boxes a window opens while a test drives it: each
// time a box is the active modal widget, its button with the next control id of
// the script is clicked and the box's text written down. A box the script has no
// answer for is left open (the test then times out on its own wait).
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <deque>
#include <vector>

#include "ui/common/control_ids.h"
#include "ui/dialogs/skin_message_box.h"
#include "widgets/png_button.h"

namespace tarvolin::test {

class ModalAnswers {
 public:
  explicit ModalAnswers(std::deque<int> ids) : ids_(std::move(ids)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { AnswerOpenBox(); });
    timer_.start(10);
  }

  // The texts of the boxes answered so far, in order.
  const std::vector<QString>& Texts() const { return texts_; }
  bool Done() const { return ids_.empty(); }

 private:
  void AnswerOpenBox() {
    auto* box = qobject_cast<ui::SkinMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || ids_.empty()) return;
    auto* button = ui::FindControl<CPngButton>(box, ids_.front());
    if (!button) return;
    ids_.pop_front();
    texts_.push_back(box->accessibleDescription());
    QTest::mouseClick(button, Qt::LeftButton);
  }

  std::deque<int> ids_;
  std::vector<QString> texts_;
  QTimer timer_;
};

}  // namespace tarvolin::test
