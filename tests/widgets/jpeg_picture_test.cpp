/*
 * Compares DecodeJpeg with Qt's own JPEG reader on the same bytes, then checks how broken data is
 * refused, how a JPEG is recognised by its first bytes, and that the skin loader keeps the 24-bit
 * format. The pictures are generated and encoded in memory, so no sample files are needed.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include "support/temp_dir.h"
#include "widgets/jpeg_picture.h"
#include "widgets/skin_picture.h"

namespace tarvolin {
namespace {

// A picture with every row and column different, so that a shifted or swapped
// channel shows.
QImage Gradient(QImage::Format format) {
  // A row of 97 pixels takes 291 bytes, which QImage pads to 292, so a decoder that ignored the
  // padding would shift every row after the first.
  QImage picture(97, 61, format);
  for (int y = 0; y < picture.height(); ++y) {
    // The largest values are 192, 240 and 156, so no channel wraps round.
    for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x * 2, y * 4, (x + y) % 256));
  }
  return picture;
}

QByteArray AsJpeg(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(picture.save(&buffer, "JPG", 90));
  return bytes;
}

// What Qt's own reader makes of the same bytes, in 24-bit rows.
QImage AsQtReadsIt(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  // Images of different formats do not compare equal, so Qt's result is brought to the format
  // DecodeJpeg returns.
  return QImageReader(&buffer, "JPG").read().convertToFormat(QImage::Format_RGB888);
}

TEST(JpegPicture, DecodesAsQtDoesInThreeBytesAPixel) {
  // The grey picture has one channel in the file, yet must also come out as three bytes a pixel.
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_Grayscale8}) {
    SCOPED_TRACE(format);
    const QByteArray bytes = AsJpeg(Gradient(format));
    QString error;
    const QImage image = DecodeJpeg(bytes, &error);
    ASSERT_FALSE(image.isNull()) << error.toStdString();
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(image, AsQtReadsIt(bytes));
  }
}

TEST(JpegPicture, ABrokenFileIsRefusedWithLibjpegsReason) {
  const QByteArray whole = AsJpeg(Gradient(QImage::Format_RGB32));
  // The first piece stops before any picture data; the second has a JPEG's opening bytes and then
  // nonsense.
  for (const QByteArray& bytes : {whole.left(20), QByteArray("\xFF\xD8\xFF garbage", 12), QByteArray()}) {
    QString error;
    EXPECT_TRUE(DecodeJpeg(bytes, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
  }
}

TEST(JpegPicture, OnlyTheStartOfAJpegLooksLikeOne) {
  // Lengths are given because the BMP sample contains a zero byte, where a plain string would end.
  // The two bytes FF D8 alone are too few to count as a JPEG.
  const struct {
    QByteArray bytes;
    bool jpeg;
  } cases[] = {
      {AsJpeg(Gradient(QImage::Format_RGB32)), true},
      {QByteArray("\x89PNG\r\n\x1a\n", 8), false},
      {QByteArray("BM\x36\x00", 4), false},
      {QByteArray("\xFF\xD8", 2), false},
      {QByteArray(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(LooksLikeJpeg(c.bytes), c.jpeg) << c.bytes.left(4).toHex().toStdString();
}

// The skin's loader keeps a JPEG's 24-bit rows in the pixmap instead of widening
// them, and still reads the other kinds of picture.
TEST(JpegPicture, TheSkinLoaderKeepsAJpegInThreeBytesAPixel) {
  test::TempDir dir;
  const QString folder = QString::fromStdString(dir.path().string() + "/");
  const QImage gradient = Gradient(QImage::Format_RGB32);
  ASSERT_TRUE(gradient.save(folder + "sheet.jpg", "JPG", 90));
  ASSERT_TRUE(gradient.save(folder + "mask.bmp", "BMP"));
  QString error;
  const QPixmap sheet = LoadSkinPixmap(folder + "sheet.jpg", 1.0, &error);
  ASSERT_FALSE(sheet.isNull()) << error.toStdString();
  EXPECT_EQ(sheet.toImage().format(), QImage::Format_RGB888);
  // Holds because AsJpeg uses the same quality, 90, as the saved file; the two must change
  // together.
  EXPECT_EQ(sheet.toImage(), AsQtReadsIt(AsJpeg(gradient)));
  const QImage mask = LoadSkinImage(folder + "mask.bmp", &error);
  // BMP loses nothing, so the mask must equal the original exactly, unlike the JPEG.
  EXPECT_EQ(mask.convertToFormat(QImage::Format_RGB32), gradient);
}

}  // namespace
}  // namespace tarvolin
