#pragma once
// The arrow keys inside a group of controls (the keys of the keyboard picture,
// a row of tab buttons, options that work as radio buttons): they move the focus
// to the member nearest in the arrow's direction, by the members' places on the
// window (Up from A reaches Q). Tab leaves the group as usual.
#include <QList>
#include <QObject>

class QWidget;

namespace tarvolin {

class ArrowGroup : public QObject {
 public:
  // The group lives as long as `owner` (the window of the members).
  ArrowGroup(QList<QWidget*> members, QObject* owner);

  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<QWidget*> members_;
};

enum class ArrowDirection { kLeft, kRight, kUp, kDown };
// The member nearest to `from` in that direction: its middle beyond from's
// middle, the distance across the direction counting double; among the shown and
// enabled members; null when there is none.
QWidget* NeighbourInDirection(const QList<QWidget*>& group, const QWidget* from, ArrowDirection direction);

}  // namespace tarvolin
