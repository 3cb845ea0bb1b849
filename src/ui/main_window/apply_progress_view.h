#pragma once
// The busy indicator of Apply (control 1177): the skin's pictures jdt1.bmp to
// jdt10.bmp shown in turn, one every 50 ms (timer 1050), while Apply runs.
#include <QElapsedTimer>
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

  // Shows the first frame at once (drawn before a blocking upload begins).
  void ShowFirstFrame();
  void Start();
  // Between the reports of an upload that holds this thread (no timer runs then):
  // the next picture once its 50 ms are up, drawn at once.
  void Tick();
  void Stop();
  bool Running() const { return timer_.isActive(); }
  int Frame() const { return frame_; }

 private:
  void Next();

  std::vector<QPixmap> frames_;
  QTimer timer_;
  QElapsedTimer shownFor_;  // since the current picture went up
  int frame_ = 0;
};

}  // namespace tarvolin::ui
