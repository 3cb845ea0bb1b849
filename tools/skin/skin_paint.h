#pragma once
// Painting our skin's pictures from the layout table.
#include <QImage>
#include <QPainter>
#include <QString>

#include "skin_table.h"

namespace tarvolin::skin {

// The font family the generator registered (DejaVu Sans from fonts-dejavu-core).
void SetSkinFontFamily(const QString& family);

// The window's background (role kNormal, sheet false: the face without its
// buttons) or one of its state sheets (every button in that state). A
// sheet is drawn one pixel up and left of the background, because an image button
// at (x, y) copies its picture from (x - 1, y - 1) of the sheet.
void PaintWindowPicture(QPainter& p, const SkinWindow& window, SheetRole role, bool sheet);

// The outline of a window: pure white outside its rounded body, black inside.
void PaintWindowMask(QPainter& p, const SkinWindow& window);

// One small picture of the lighting panel, the progress bar or the tray icons.
void PaintPanelPicture(QPainter& p, const PanelPicture& picture);

}  // namespace tarvolin::skin
