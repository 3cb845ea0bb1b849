/*
 * Cycles preloaded pictures from a timer. Start loads and shows the first frame if the view is
 * hidden, and each timeout advances one frame until Stop.
 */
#include "ui/main_window/apply_progress_view.h"

#include "ui/common/control_ids.h"
#include "widgets/skin_picture.h"

namespace tarvolin::ui {

ApplyProgressView::ApplyProgressView(const QString& skinFolder, QWidget* parent)
    : QLabel(parent), skinFolder_(skinFolder) {
  SetControlId(this, kIdProgress);
  setScaledContents(true);
  timer_.setInterval(kProgressFrameMs);
  connect(&timer_, &QTimer::timeout, this, &ApplyProgressView::Next);
  hide();
}

void ApplyProgressView::UsePixelRatio(qreal ratio) {
  // Ratios 1.25 and 2.0 both count as twice, so moving between them keeps the loaded frames.
  const bool twice = ratio > 1.0;
  if (!frames_.empty() && twice == twice_) return;
  twice_ = twice;
  frames_.clear();
  for (int i = 1; i <= kProgressFrameCount; ++i) {
    frames_.push_back(SoftSkinPixmap(skinFolder_ + QStringLiteral("jdt%1.bmp").arg(i), ratio));
  }
}

void ApplyProgressView::ShowFirstFrame() {
  // Must come first: it fills frames_, which is indexed below.
  UsePixelRatio(devicePixelRatioF());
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
  // Frame 9 wraps to 0, since (9 + 1) % 10 is 0.
  frame_ = (frame_ + 1) % kProgressFrameCount;
  setPixmap(frames_[static_cast<std::size_t>(frame_)]);
}

}  // namespace tarvolin::ui
