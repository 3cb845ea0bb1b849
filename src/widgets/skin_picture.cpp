#include "widgets/skin_picture.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

#include "widgets/jpeg_picture.h"
#include "widgets/skin_prefetch.h"

namespace tarvolin {

namespace {

// "name.ext" -> "name@2x.ext" in the same folder.
QString DoubleSizePath(const QString& path) {
  const QFileInfo info(path);
  const QString suffix = info.suffix();
  const QString base = suffix.isEmpty() ? path : path.left(path.size() - suffix.size() - 1);
  return suffix.isEmpty() ? base + "@2x" : base + "@2x." + suffix;
}

// The offscreen and minimal platforms have no screen a person could look at.
bool DisplayOpen() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  const QString platform = QGuiApplication::platformName();
  return platform != "offscreen" && platform != "minimal";
}

QImage ReadSkinFile(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    if (error) *error = QStringLiteral("file not found");
    return {};
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = file.errorString();
    return {};
  }
  // Read once: Qt's reader takes the same bytes for every other kind, and for a
  // JPEG libjpeg cannot take (CMYK).
  QByteArray bytes = file.readAll();
  if (LooksLikeJpeg(bytes)) {
    QImage image = DecodeJpeg(bytes, nullptr);
    if (!image.isNull()) return image;
  }
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, info.suffix().toLatin1());
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    if (error) *error = reader.errorString();
    return {};
  }
  return image;
}

}  // namespace

QImage DecodeSkinPicture(const QString& path, bool twice, QString* error) {
  if (twice) {
    // Only the set of the screen's ratio is decoded: the plain picture's size is
    // read from its header to check the twice-size one against it.
    const QSize plainSize = QImageReader(path).size();
    if (plainSize.isValid()) {
      QImage image = ReadSkinFile(DoubleSizePath(path), nullptr);
      if (!image.isNull() && image.size() == plainSize * 2) {
        image.setDevicePixelRatio(2.0);
        return image;
      }
    }
  }
  return ReadSkinFile(path, error);
}

QImage LoadSkinImage(const QString& path, QString* error) {
  QImage image;
  if (TakePrefetchedPicture(path, false, &image, error)) return image;
  return ReadSkinFile(path, error);
}

QPixmap LoadSkinPixmap(const QString& path, qreal devicePixelRatio, QString* error) {
  const bool twice = devicePixelRatio > 1.0;
  QImage image;
  if (!TakePrefetchedPicture(path, twice, &image, error)) image = DecodeSkinPicture(path, twice, error);
  if (image.isNull()) return {};
  // A JPEG's three bytes a pixel are kept: widened they would take a third more.
  const auto keep = image.format() == QImage::Format_RGB888 ? Qt::NoFormatConversion : Qt::AutoColor;
  return QPixmap::fromImage(std::move(image), keep);
}

QPixmap SoftSkinPixmap(const QString& path, qreal devicePixelRatio) {
  QString error;
  QPixmap picture = LoadSkinPixmap(path, devicePixelRatio, &error);
  if (picture.isNull()) {
    std::fprintf(stderr, "tarvolin: cannot load the skin picture %s: %s\n", path.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
  }
  return picture;
}

void FailSkinPicture(const QString& path, const QString& reason) {
  const QString text = QStringLiteral("Cannot load the skin picture %1: %2").arg(path, reason);
  std::fprintf(stderr, "tarvolin: %s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  if (DisplayOpen()) QMessageBox::critical(nullptr, QStringLiteral("Tarvolin"), text);
  std::exit(kExitSkinPicture);
}

QImage RequireSkinImage(const QString& path) {
  QString error;
  QImage image = LoadSkinImage(path, &error);
  if (image.isNull()) FailSkinPicture(path, error);
  return image;
}

QPixmap RequireSkinPixmap(const QString& path, qreal devicePixelRatio) {
  QString error;
  QPixmap pixmap = LoadSkinPixmap(path, devicePixelRatio, &error);
  if (pixmap.isNull()) FailSkinPicture(path, error);
  return pixmap;
}

qreal ScreenPixelRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

}  // namespace tarvolin
