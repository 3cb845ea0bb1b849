#pragma once
// The outline of a shaped window from its mask picture: every pixel whose three
// channels all lie in [transparent, transparent + tolerance] is cut away, every
// other pixel is inside. Rows are walked top to bottom; each maximal run of inside
// pixels becomes a one-pixel-high rectangle.
#include <QImage>
#include <QRegion>
#include <QRgb>

namespace tarvolin {

// An empty region for a null picture or one that is transparent everywhere.
QRegion RegionFromBitmap(const QImage& mask, QRgb transparent, QRgb tolerance);

}  // namespace tarvolin
