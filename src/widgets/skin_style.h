#pragma once
// The look of the platform controls that sit on a skin picture (drop-down lists,
// edits, list views): dark fields with the skin's blue for the selection, so they
// match the pictures around them.
#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarvolin {

QString SkinControlStyleSheet();
// Menus (the file, window and tray menus) in the same dark face, the chosen
// entry in the lists' selection colour.
QString SkinMenuStyleSheet();
// Tooltips in the skin's colours, for the whole program.
void UseSkinToolTipColours();

// The keyboard focus on a picture control: a frame in the skin's accent colour
// with a dotted white line inside it, so that it shows on light and dark pictures
// alike and differs from the orange of an assigned key.
QColor SkinFocusColour();
void DrawFocusFrame(QPainter& painter, const QRectF& rect);
// Whether a control given the focus for this reason shows the frame: Tab, the
// arrows and the program's own choice do; a window's activation and a click
// do not (as the focus rectangles of the original stay hidden until keys are used).
bool ShowsFocusFrame(Qt::FocusReason reason);

}  // namespace tarvolin
