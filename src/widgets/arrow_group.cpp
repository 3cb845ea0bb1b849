/*
 * Moves the keyboard focus between the widgets of a group by their places on the window. The group
 * installs itself as event filter on its members, turns a plain arrow press into a direction and
 * gives the focus to the member that NeighbourInDirection scores best.
 */
#include "widgets/arrow_group.h"

#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <limits>

namespace tarvolin {

ArrowGroup::ArrowGroup(QList<QWidget*> members, QObject* owner) : QObject(owner), members_(std::move(members)) {
  for (QWidget* w : members_) w->installEventFilter(this);
}

bool ArrowGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Arrows with Shift, Ctrl or Alt are left to the widget; the keypad flag does not count as a
  // modifier here.
  if (key->modifiers() & ~Qt::KeypadModifier) return false;
  ArrowDirection direction;
  switch (key->key()) {
    case Qt::Key_Left: direction = ArrowDirection::kLeft; break;
    case Qt::Key_Right: direction = ArrowDirection::kRight; break;
    case Qt::Key_Up: direction = ArrowDirection::kUp; break;
    case Qt::Key_Down: direction = ArrowDirection::kDown; break;
    default: return false;
  }
  if (QWidget* next = NeighbourInDirection(members_, static_cast<QWidget*>(watched), direction))
    next->setFocus(Qt::TabFocusReason);
  // Swallowed even when there is no neighbour, so the widget does not act on a plain arrow itself.
  return true;
}

QWidget* NeighbourInDirection(const QList<QWidget*>& group, const QWidget* from, ArrowDirection direction) {
  const QWidget* window = from->window();
  auto middle = [window](const QWidget* w) { return w->mapTo(window, w->rect().center()); };
  const QPoint origin = middle(from);
  QWidget* best = nullptr;
  long long bestScore = std::numeric_limits<long long>::max();
  for (QWidget* w : group) {
    if (w == from || !w->isVisible() || !w->isEnabled()) continue;
    const QPoint d = middle(w) - origin;
    long long along = 0, across = 0;
    switch (direction) {
      case ArrowDirection::kLeft: along = -d.x(), across = d.y(); break;
      case ArrowDirection::kRight: along = d.x(), across = d.y(); break;
      case ArrowDirection::kUp: along = -d.y(), across = d.x(); break;
      case ArrowDirection::kDown: along = d.y(), across = d.x(); break;
    }
    if (along <= 0) continue;
    // Going right, a member offset by (40, 15) scores 40 + 2 * 15 = 70 and loses to one at (60, 0)
    // with 60. On a tie the earlier one in the list stays.
    const long long score = along + 2 * std::llabs(across);
    if (score < bestScore) {
      bestScore = score;
      best = w;
    }
  }
  return best;
}

}  // namespace tarvolin
