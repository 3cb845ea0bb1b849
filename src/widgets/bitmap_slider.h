#pragma once
// CBitmapSlider: a horizontal slider drawn from pictures: a channel and a thumb
// (the lighting panel shows the current number on the thumb). Every position
// change made by the user emits PositionChanged with the new position; a change
// made by the program emits nothing.
#include <QPixmap>
#include <QWidget>

namespace tarvolin {

class CBitmapSlider : public QWidget {
  Q_OBJECT

 public:
  explicit CBitmapSlider(QWidget* parent = nullptr);

  void SetChannel(const QPixmap& channel);
  void SetThumb(const QPixmap& thumb);
  void SetRange(int minimum, int maximum);
  void SetPos(int position);  // clamped to the range; posts nothing
  int Pos() const { return pos_; }
  int Minimum() const { return min_; }
  int Maximum() const { return max_; }
  // Left edge of the thumb for a position (widget coordinates).
  int ThumbLeft(int position) const;
  // The mouse holds the thumb: the moves it posts are one drag.
  bool Dragging() const { return dragging_; }

 signals:
  void PositionChanged(int position);
  // The mouse let go of the thumb: the drag ended at Pos().
  void Released();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int ThumbWidth() const;
  int PositionAt(int x) const;
  void MoveByUser(int position);
  void TellValue();

  friend class BitmapSliderAccessible;  // a value set by a screen reader is the user's move

  QPixmap channel_;
  QPixmap thumb_;
  int min_ = 0;
  int max_ = 4;
  int pos_ = 0;
  bool dragging_ = false;
};

}  // namespace tarvolin
