/*
 * Checks how RegionFromBitmap turns a picture into a QRegion: pixels in the cut range are left
 * out, the others stay. Each test paints a picture in one colour with Filled, changes chosen
 * pixels, and looks at the region by point, bounding rectangle, equality or rectangle count.
 * Outside the tolerance test the cut colour is kWhite and the tolerance kExact, zero in each
 * channel.
 */
#include <gtest/gtest.h>

#include "widgets/mask_region.h"

namespace tarvolin {
namespace {

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kExact = qRgb(0, 0, 0);

QImage Filled(QSize size, QRgb colour) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(colour);
  return img;
}

TEST(MaskRegion, OnlyPureWhiteIsCut) {
  struct Case {
    const char* name;
    QRgb pixel;
    bool inside;
  };
  const Case cases[] = {
      {"white", qRgb(255, 255, 255), false},
      {"blue 254", qRgb(255, 255, 254), true},
      {"red 254", qRgb(254, 255, 255), true},
      {"black", qRgb(0, 0, 0), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QImage img = Filled({4, 3}, kWhite);
    img.setPixel(2, 1, c.pixel);
    const QRegion r = RegionFromBitmap(img, kWhite, kExact);
    EXPECT_EQ(r.contains(QPoint(2, 1)), c.inside);
    EXPECT_FALSE(r.contains(QPoint(0, 0)));
    EXPECT_EQ(r.boundingRect(), c.inside ? QRect(2, 1, 1, 1) : QRect());
  }
}

TEST(MaskRegion, RunsOfEveryRowMakeTheOutline) {
  // Row 0: .XX.X  row 1: XXXXX  row 2: all white
  QImage img = Filled({5, 3}, kWhite);
  for (int x : {1, 2, 4}) img.setPixel(x, 0, qRgb(10, 10, 10));
  for (int x = 0; x < 5; ++x) img.setPixel(x, 1, qRgb(200, 0, 0));
  const QRegion r = RegionFromBitmap(img, kWhite, kExact);
  QRegion expected;
  expected += QRect(1, 0, 2, 1);
  expected += QRect(4, 0, 1, 1);
  expected += QRect(0, 1, 5, 1);
  EXPECT_EQ(r, expected);
}

TEST(MaskRegion, AllWhiteOrNullGivesNothing) {
  EXPECT_TRUE(RegionFromBitmap(Filled({50, 40}, kWhite), kWhite, kExact).isEmpty());
  EXPECT_TRUE(RegionFromBitmap(QImage(), kWhite, kExact).isEmpty());
}

TEST(MaskRegion, ToleranceWidensTheCutRangeUpToFullScale) {
  QImage img = Filled({3, 1}, qRgb(250, 250, 250));
  img.setPixel(1, 0, qRgb(255, 255, 255));
  img.setPixel(2, 0, qRgb(249, 250, 250));
  // The range starts at the given colour and runs upward, here 250 to 255 because 250 + 10 passes
  // the top of the scale. Pixel 2 has a red of 249, one below the range, so it alone stays.
  const QRegion r = RegionFromBitmap(img, qRgb(250, 250, 250), qRgb(10, 10, 10));
  EXPECT_EQ(r, QRegion(2, 0, 1, 1));
}

TEST(MaskRegion, LargeMaskWithManyRunsIsComplete) {
  // A checkerboard gives one run per pixel pair: thousands of rectangles, several batches.
  QImage img = Filled({200, 100}, kWhite);
  for (int y = 0; y < 100; ++y)
    for (int x = (y % 2); x < 200; x += 2) img.setPixel(x, y, qRgb(0, 0, 0));
  const QRegion r = RegionFromBitmap(img, kWhite, kExact);
  EXPECT_TRUE(r.contains(QPoint(0, 0)));
  EXPECT_FALSE(r.contains(QPoint(1, 0)));
  EXPECT_TRUE(r.contains(QPoint(199, 99)));
  EXPECT_FALSE(r.contains(QPoint(198, 99)));
  // Each of the 100 rows has 100 lone black pixels, and odd rows are shifted by one, so no
  // rectangles can merge.
  EXPECT_EQ(r.rectCount(), 10000);
}

}  // namespace
}  // namespace tarvolin
