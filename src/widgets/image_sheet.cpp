#include "widgets/image_sheet.h"


#include <cstdio>
#include <map>
#include <memory>
#include <tuple>

#include "widgets/skin_picture.h"

namespace tarvolin {

ImageSheet MakeImageSheet(const QPixmap& picture, QSize clientSize) {
  const QSize logical(clientSize.width() + kSheetMargin, clientSize.height() + kSheetMargin);
  ImageSheet sheet;
  if (picture.isNull()) {
    sheet.pixmap = QPixmap(logical);
    sheet.pixmap.fill(Qt::transparent);
    return sheet;
  }
  const qreal ratio = picture.devicePixelRatio();
  const QSize device = (QSizeF(logical) * ratio).toSize();
  if (picture.width() <= device.width() && picture.height() <= device.height()) {
    sheet.pixmap = picture;
    return sheet;
  }
  sheet.pixmap = picture.copy(QRect(QPoint(0, 0), device.boundedTo(picture.size())));
  sheet.pixmap.setDevicePixelRatio(ratio);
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
