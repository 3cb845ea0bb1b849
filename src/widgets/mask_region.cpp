/*
 * Scans the mask row by row and gathers the runs to keep in a vector. A full vector is folded into
 * the result region and emptied, and the last, partly filled one is folded in after the scan.
 */
#include "widgets/mask_region.h"

#include <algorithm>
#include <vector>

namespace tarvolin {

namespace {

// Rectangles are turned into a region and added to the result in batches, which
// keeps the union cheap for large masks.
constexpr std::size_t kBatch = 2000;

struct ChannelRange {
  int low, high;
  bool Contains(int v) const { return v >= low && v <= high; }
};

// The tolerance reaches upwards only and stops at 255: base 250 with tolerance 10 gives 250 to
// 255.
ChannelRange RangeOf(int base, int tolerance) { return {base, std::min(base + tolerance, 255)}; }

}  // namespace

QRegion RegionFromBitmap(const QImage& mask, QRgb transparent, QRgb tolerance) {
  if (mask.isNull()) return {};
  const QImage image = mask.convertToFormat(QImage::Format_RGB32);
  const ChannelRange red = RangeOf(qRed(transparent), qRed(tolerance));
  const ChannelRange green = RangeOf(qGreen(transparent), qGreen(tolerance));
  const ChannelRange blue = RangeOf(qBlue(transparent), qBlue(tolerance));
  auto cut = [&](QRgb px) { return red.Contains(qRed(px)) && green.Contains(qGreen(px)) && blue.Contains(qBlue(px)); };

  QRegion result;
  std::vector<QRect> batch;
  batch.reserve(kBatch);
  auto flush = [&] {
    if (batch.empty()) return;
    QRegion part;
    // setRects needs rectangles sorted by row, then column, without overlap; the scan order
    // provides that.
    part.setRects(batch.data(), int(batch.size()));
    result += part;
    batch.clear();
  };
  for (int y = 0; y < image.height(); ++y) {
    int x = 0;
    while (x < image.width()) {
      while (x < image.width() && cut(image.pixel(x, y))) ++x;
      const int start = x;
      while (x < image.width() && !cut(image.pixel(x, y))) ++x;
      // A row ending in cut pixels leaves start at the width, with no run to add.
      if (x > start) {
        batch.emplace_back(start, y, x - start, 1);
        if (batch.size() == kBatch) flush();
      }
    }
  }
  flush();
  return result;
}

}  // namespace tarvolin
