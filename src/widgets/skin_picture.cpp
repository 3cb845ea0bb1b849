#include "widgets/skin_picture.h"

#include <QApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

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

}  // namespace

QImage LoadSkinImage(const QString& path, QString* error) {
  const QFileInfo info(path);
  if (!info.exists() || !info.isFile()) {
    if (error) *error = QStringLiteral("file not found");
    return {};
  }
  QImageReader reader(path);
  QImage image;
  if (!reader.read(&image) || image.isNull()) {
    if (error) *error = reader.errorString();
    return {};
  }
  return image;
}

QPixmap LoadSkinPixmap(const QString& path, qreal devicePixelRatio, QString* error) {
  if (devicePixelRatio > 1.0) {
    // Only the set of the screen's ratio is decoded: the plain picture's size is
    // read from its header to check the twice-size one against it.
    const QSize plainSize = QImageReader(path).size();
    if (plainSize.isValid()) {
      QImage twice = LoadSkinImage(DoubleSizePath(path), nullptr);
      if (!twice.isNull() && twice.size() == plainSize * 2) {
        twice.setDevicePixelRatio(2.0);
        return QPixmap::fromImage(std::move(twice));
      }
    }
  }
  QImage plain = LoadSkinImage(path, error);
  if (plain.isNull()) return {};
  return QPixmap::fromImage(std::move(plain));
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
