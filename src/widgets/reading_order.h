#pragma once
// Keyboard use of the skinned windows: Tab and Shift+Tab follow the controls as
// they are read (rows from the top, each row from the left; CBaseDialog).
#include <QList>

class QWidget;

namespace tarvolin {

// The window's controls that Tab reaches, in reading order: lines from the top
// (controls whose middles lie within half the lower height of each other), each
// from the left.
QList<QWidget*> ReadingOrder(QWidget* window);

}  // namespace tarvolin
