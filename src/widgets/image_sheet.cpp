#include "widgets/image_sheet.h"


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

namespace {

using SheetKey = std::tuple<QString, int, int>;

std::map<SheetKey, std::unique_ptr<ImageSheet>>& SharedSheets() {
  // Never destroyed: sheets live as long as the process, past the application object.
  static auto* sheets = new std::map<SheetKey, std::unique_ptr<ImageSheet>>;
  return *sheets;
}

// The ratio the shared sheets are made for; 0 until the first sheet is made.
qreal& SharedSheetRatio() {
  static qreal ratio = 0;
  return ratio;
}

ImageSheet LoadSheet(const QString& picturePath, QSize clientSize, qreal ratio) {
  return MakeImageSheet(SoftSkinPixmap(picturePath, ratio), clientSize);
}

}  // namespace

const ImageSheet* SharedImageSheet(const QString& picturePath, QSize clientSize) {
  if (SharedSheetRatio() == 0) SharedSheetRatio() = ScreenPixelRatio();
  auto& sheets = SharedSheets();
  const SheetKey key{picturePath, clientSize.width(), clientSize.height()};
  auto found = sheets.find(key);
  if (found != sheets.end()) return found->second.get();
  auto sheet = std::make_unique<ImageSheet>(LoadSheet(picturePath, clientSize, SharedSheetRatio()));
  return sheets.emplace(key, std::move(sheet)).first->second.get();
}

void UseSharedSheetRatio(qreal ratio) {
  qreal& current = SharedSheetRatio();
  const bool sameSet = current != 0 && (current > 1.0) == (ratio > 1.0);
  current = ratio;
  if (sameSet) return;
  for (auto& [key, sheet] : SharedSheets()) {
    *sheet = LoadSheet(std::get<0>(key), QSize(std::get<1>(key), std::get<2>(key)), ratio);
  }
}

}  // namespace tarvolin
