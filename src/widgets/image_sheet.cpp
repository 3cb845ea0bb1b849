/*
 * Cuts window pictures into the rectangles buttons draw and shares the sheets through one
 * process-wide map. A first request loads the sheet and starts a single-shot timer; Piece records
 * the rectangles asked for until it fires, then LetWholeGo cuts them and drops the picture. A
 * later request for an uncut rectangle reloads the picture and starts the timer again, so that
 * rectangle is cut in the next round. The map, the ratio and the pending flag are shared without a
 * lock.
 */
#include "widgets/image_sheet.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <malloc.h>

#include <memory>

#include "widgets/skin_picture.h"

namespace tarvolin {

namespace {

std::tuple<int, int, int, int> KeyOf(const QRect& r) { return {r.x(), r.y(), r.width(), r.height()}; }

}  // namespace

SheetPiece ImageSheet::FromWhole(const QRect& logical) const {
  if (pixmap.isNull() && reload) pixmap = reload();
  // Clipped to the picture, with the lost edge returned as the offset: at ratio 2, a 50 x 20
  // rectangle at (-1, -1) becomes 49 x 19 at (0, 0), source 98 x 38 device pixels, drawn at (1,
  // 1).
  const QRect inPicture = QRect(QPoint(0, 0), pixmap.deviceIndependentSize().toSize()).intersected(logical);
  if (inPicture.isEmpty()) return {};
  const qreal scale = pixmap.devicePixelRatio();
  const QRect source((QPointF(inPicture.topLeft()) * scale).toPoint(), (QSizeF(inPicture.size()) * scale).toSize());
  return {pixmap, source, inPicture.topLeft() - logical.topLeft()};
}

SheetPiece ImageSheet::Cut(const QRect& logical) const {
  // A piece from FromWhole shares the whole picture's pixels; storing it as it is would keep the
  // picture in memory, hence the copy.
  SheetPiece piece = FromWhole(logical);
  if (piece.pixels.isNull()) return piece;
  // From the image, not the pixmap: a pixmap's copy widens 24-bit rows to 32.
  QPixmap pixels = QPixmap::fromImage(piece.pixels.toImage().copy(piece.source), Qt::NoFormatConversion);
  pixels.setDevicePixelRatio(piece.pixels.devicePixelRatio());
  return {pixels, pixels.rect(), piece.at};
}

SheetPiece ImageSheet::Piece(const QRect& logical) const {
  const auto found = pieces_.find(KeyOf(logical));
  if (found != pieces_.end()) return found->second;
  Keep(logical);
  return FromWhole(logical);
}

void ImageSheet::Keep(const QRect& logical) const { kept_.insert(KeyOf(logical)); }

bool ImageSheet::LetWholeGo() {
  // With no kept rectangle the picture stays, as nothing could be cut from it yet.
  if (!reload || kept_.empty() || pixmap.isNull()) return false;
  for (const Key& key : kept_) {
    if (pieces_.count(key) != 0) continue;
    const auto [x, y, w, h] = key;
    // An empty piece is stored too, so a rectangle outside the picture does not cause a reload at
    // each paint.
    pieces_.emplace(key, Cut(QRect(x, y, w, h)));
  }
  pixmap = QPixmap();
  return true;
}

ImageSheet MakeImageSheet(const QPixmap& picture, QSize clientSize) {
  const QSize logical(clientSize.width() + kSheetMargin, clientSize.height() + kSheetMargin);
  ImageSheet sheet;
  if (picture.isNull()) {
    sheet.pixmap = QPixmap(logical);
    sheet.pixmap.fill(Qt::transparent);
    return sheet;
  }
  const qreal ratio = picture.devicePixelRatio();
  sheet.ratio = ratio;
  // Clipping is done in device pixels: an 800 x 600 client at ratio 2 allows 1800 x 1400, so a
  // 2000 x 1000 picture is cut to 1800 x 1000.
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

int& Reloads() {
  static int reloads = 0;
  return reloads;
}

ImageSheet LoadSheet(const QString& picturePath, QSize clientSize, qreal ratio) {
  return MakeImageSheet(SoftSkinPixmap(picturePath, ratio), clientSize);
}

// The whole pictures go once the window that made them is up; freed pages go
// back to the system at once.
void LetWholesGoLater() {
  static bool pending = false;
  // One timer serves every sheet made or reloaded while it runs.
  if (pending || !QCoreApplication::instance()) return;
  pending = true;
  QTimer::singleShot(kLetGoAfterMs, QCoreApplication::instance(), [] {
    pending = false;
    bool any = false;
    // LetWholeGo stands left of the ||, or the first sheet to let go would keep the others from
    // being asked.
    for (auto& [key, sheet] : SharedSheets()) any = sheet->LetWholeGo() || any;
    if (any) ::malloc_trim(0);
  });
}

// A shared sheet takes its picture back from its file, at the ratio in use.
std::function<QPixmap()> Reloader(const QString& picturePath, QSize clientSize) {
  return [picturePath, clientSize] {
    ++Reloads();
    LetWholesGoLater();
    return LoadSheet(picturePath, clientSize, SharedSheetRatio()).pixmap;
  };
}

}  // namespace

const ImageSheet* SharedImageSheet(const QString& picturePath, QSize clientSize) {
  if (SharedSheetRatio() == 0) SharedSheetRatio() = ScreenPixelRatio();
  auto& sheets = SharedSheets();
  const SheetKey key{picturePath, clientSize.width(), clientSize.height()};
  auto found = sheets.find(key);
  if (found != sheets.end()) return found->second.get();
  auto sheet = std::make_unique<ImageSheet>(LoadSheet(picturePath, clientSize, SharedSheetRatio()));
  sheet->reload = Reloader(picturePath, clientSize);
  LetWholesGoLater();
  // The map owns the sheet through a pointer, so its address holds as more sheets are added.
  return sheets.emplace(key, std::move(sheet)).first->second.get();
}

void UseSharedSheetRatio(qreal ratio) {
  qreal& current = SharedSheetRatio();
  // Ratios on the same side of 1.0 count as one set: 1.5 to 2.0 reloads nothing, 1.0 to 1.5
  // reloads every sheet.
  const bool sameSet = current != 0 && (current > 1.0) == (ratio > 1.0);
  current = ratio;
  if (sameSet) return;
  for (auto& [key, sheet] : SharedSheets()) {
    const ImageSheet loaded = LoadSheet(std::get<0>(key), QSize(std::get<1>(key), std::get<2>(key)), ratio);
    // Fields are copied singly because assigning the whole struct would lose the reload function
    // and the kept rectangles, from which the next round cuts again.
    sheet->pixmap = loaded.pixmap;
    sheet->ratio = loaded.ratio;
    sheet->Recut();
  }
  LetWholesGoLater();
}

int SharedSheetReloads() { return Reloads(); }

}  // namespace tarvolin
