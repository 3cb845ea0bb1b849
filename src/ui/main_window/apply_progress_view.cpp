#include "ui/main_window/apply_progress_view.h"

#include "ui/common/control_ids.h"

namespace tarvolin::ui {

ApplyProgressView::ApplyProgressView(const QString& skinFolder, QWidget* parent) : QLabel(parent) {
  SetControlId(this, kIdProgress);
  for (int i = 1; i <= kProgressFrameCount; ++i) {
    frames_.emplace_back(skinFolder + QStringLiteral("jdt%1.bmp").arg(i));
  }
  setScaledContents(true);
  timer_.setInterval(kProgressFrameMs);
  connect(&timer_, &QTimer::timeout, this, &ApplyProgressView::Next);
  hide();
}

void ApplyProgressView::ShowFirstFrame() {
  frame_ = 0;
  setPixmap(frames_[0]);
  show();
  raise();
}

void ApplyProgressView::Start() {
  if (!isVisible()) ShowFirstFrame();
  timer_.start();
}

void ApplyProgressView::Stop() {
  timer_.stop();
  hide();
}

void ApplyProgressView::Next() {
  frame_ = (frame_ + 1) % kProgressFrameCount;
  setPixmap(frames_[static_cast<std::size_t>(frame_)]);
}

}  // namespace tarvolin::ui
