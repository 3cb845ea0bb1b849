#pragma once
// The busy indicator of Apply (control 1177): the skin's pictures jdt1.bmp to
// jdt10.bmp shown in turn, one every 50 ms (timer 1050), while Apply runs. They
// are loaded as the window's other pictures are (the @2x set on a screen of ratio
// 2, a missing one said on stderr and left blank), when first shown and again
// when the window has moved to a screen of the other ratio.
#include <QLabel>
#include <QPixmap>
#include <QTimer>

#include <vector>

namespace tarvolin::ui {

inline constexpr int kProgressFrameCount = 10;
inline constexpr int kProgressFrameMs = 50;

class ApplyProgressView : public QLabel {
  Q_OBJECT

 public:
  ApplyProgressView(const QString& skinFolder, QWidget* parent);

  // The pictures run on this thread's timer while the work runs on the
  // session's worker thread.
  void Start();
  void Stop();
  bool Running() const { return timer_.isActive(); }
  int Frame() const { return frame_; }
  // Loads the set of that ratio, unless it is the set loaded already.
  void UsePixelRatio(qreal ratio);

 private:
  void ShowFirstFrame();
  void Next();

  QString skinFolder_;
  bool twice_ = false;  // the frames are the @2x set
  std::vector<QPixmap> frames_;
  QTimer timer_;
  int frame_ = 0;
};

}  // namespace tarvolin::ui
