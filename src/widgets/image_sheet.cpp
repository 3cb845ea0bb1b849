#include "widgets/image_sheet.h"

#include <QPainter>

#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "widgets/skin_picture.h"

namespace tarvolin {

ImageSheet MakeImageSheet(const QPixmap& picture, QSize clientSize) {
  const int w = clientSize.width() + kSheetMargin;
  const int h = clientSize.height() + kSheetMargin;
  const qreal ratio = picture.isNull() ? 1.0 : picture.devicePixelRatio();
  ImageSheet sheet;
  sheet.pixmap = QPixmap(QSize(w, h) * ratio);
  sheet.pixmap.setDevicePixelRatio(ratio);
  sheet.pixmap.fill(Qt::transparent);
  if (!picture.isNull()) {
    QPainter p(&sheet.pixmap);
    // Only the top-left W x W part of the picture is used, as the sheets were cut.
    const QRectF part(0, 0, w * ratio, w * ratio);
    p.drawPixmap(QRectF(0, 0, w, w), picture, part);
  }
  return sheet;
}

const ImageSheet* SharedImageSheet(const QString& picturePath, QSize clientSize) {
  using Key = std::tuple<QString, int, int>;
  // Never destroyed: sheets live as long as the process, past the application object.
  static auto* sheets = new std::map<Key, std::unique_ptr<ImageSheet>>;
  const Key key{picturePath, clientSize.width(), clientSize.height()};
  auto found = sheets->find(key);
  if (found != sheets->end()) return found->second.get();
  QString error;
  const QPixmap picture = LoadSkinPixmap(picturePath, ScreenPixelRatio(), &error);
  if (picture.isNull()) {
    std::fprintf(stderr, "tarvolin: cannot load the skin picture %s: %s\n", picturePath.toLocal8Bit().constData(),
                 error.toLocal8Bit().constData());
  }
  auto sheet = std::make_unique<ImageSheet>(MakeImageSheet(picture, clientSize));
  return sheets->emplace(key, std::move(sheet)).first->second.get();
}

}  // namespace tarvolin
