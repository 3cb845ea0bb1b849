/*
 * Gives a frameless window its look and shape from skin pictures. LoadSkin reads the picture
 * names, loads background and mask and fixes the window's size and outline; before it has run, and
 * after done has released the skin, nothing is painted. Once shown, the window follows its
 * screen's pixel ratio and swaps the picture set when needed. Dragging is handed to the window
 * system, and the Tab order is worked out afresh at each press.
 */
#include "widgets/base_dialog.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "core/platform/private_profile.h"
#include "widgets/mask_region.h"
#include "widgets/reading_order.h"
#include "widgets/skin_picture.h"

namespace tarvolin {

namespace {

constexpr QRgb kMaskWhite = qRgb(255, 255, 255);
constexpr QRgb kMaskTolerance = qRgb(0, 0, 0);
constexpr const char* kIconPicture = "icon128.png";

}  // namespace

CBaseDialog::CBaseDialog(QString skinIniPath, QString skinFolder, QWidget* parent)
    : QDialog(parent, (parent ? Qt::Dialog : Qt::Window) | Qt::FramelessWindowHint),
      skinIniPath_(std::move(skinIniPath)),
      skinFolder_(std::move(skinFolder)) {
  // Qt does not clear the area before painting, so the background picture has to cover it all.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CBaseDialog::~CBaseDialog() = default;

std::vector<SkinPictureRequest> CBaseDialog::PicturesAhead(const QString& skinIniPath, const QString& skinFolder,
                                                           const QStringList& sheets, qreal ratio) {
  const std::string ini = skinIniPath.toStdString();
  const std::string main = ReadSkinIniString(ini, "SCREEN", "Main", "", kProfileBufferLong);
  if (main.empty()) return {};  // LoadSkin says so
  const std::string mask = ReadSkinIniString(ini, "SCREEN", "Mask", main, kProfileBufferLong);
  // Has to name the same files as LoadSkin for the early decoding to be of use. The mask is
  // requested in plain size whatever the ratio, as LoadSkin passes no ratio for it.
  std::vector<SkinPictureRequest> pictures{{skinFolder + QString::fromStdString(main), ratio > 1.0},
                                           {skinFolder + QString::fromStdString(mask), false}};
  for (const QString& sheet : sheets) pictures.push_back({skinFolder + sheet, ratio > 1.0});
  return pictures;
}

void CBaseDialog::LoadSkin() {
  // Taken before the first SkinString, so that the lookups below already share one reading of the
  // file.
  skinText_ = HoldSkinIni(skinIniPath_.toStdString());
  const QString main = QString::fromStdString(SkinString("SCREEN", "Main", ""));
  const QString mask = QString::fromStdString(SkinString("SCREEN", "Mask", main.toStdString()));
  if (main.isEmpty()) FailSkinPicture(skinIniPath_, QStringLiteral("no \"Main\" picture in section SCREEN"));
  mainPicture_ = main;
  pixelRatio_ = ScreenPixelRatio();
  background_ = RequireSkinPixmap(skinFolder_ + main, pixelRatio_);
  const QImage outline = RequireSkinImage(skinFolder_ + mask);

  // Counted in device-independent pixels: an 800x600 picture with ratio 2 makes a 400x300 window.
  const QSize size = background_.deviceIndependentSize().toSize();
  setFixedSize(size);
  const QRegion region = RegionFromBitmap(outline, kMaskWhite, kMaskTolerance);
  // An empty outline would leave nothing on screen to close or move; such a mask
  // leaves the window rectangular.
  if (!region.isEmpty()) setMask(region);
  else clearMask();

  const QString icon = skinFolder_ + kIconPicture;
  if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));
  update();
}

void CBaseDialog::ReleaseSkin() {
  background_ = QPixmap();
  skinText_.reset();
}

void CBaseDialog::UsePixelRatio(qreal ratio) {
  // Only the side of 1.0 matters: from 1.25 to 2.0 the set stays, from 1.0 to 1.5 it changes. The
  // shared sheets are told in either case, even when this window holds no skin.
  const bool sameSet = (ratio > 1.0) == (pixelRatio_ > 1.0);
  pixelRatio_ = ratio;
  UseSharedSheetRatio(ratio);
  if (sameSet || !HasSkin()) return;
  background_ = RequireSkinPixmap(skinFolder_ + mainPicture_, ratio);
  update();
}

void CBaseDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The window exists from its first showing on; its screen can change after.
  if (screenWatched_ || !windowHandle()) return;
  // A reopened window comes through here again; the flag keeps it from connecting twice.
  screenWatched_ = true;
  connect(windowHandle(), &QWindow::screenChanged, this, [this](QScreen* screen) {
    if (screen) UsePixelRatio(screen->devicePixelRatio());
  });
}

std::string CBaseDialog::SkinString(std::string_view section, std::string_view key,
                                    std::string_view defaultValue) const {
  return ReadSkinIniString(skinIniPath_.toStdString(), section, key, defaultValue, kProfileBufferLong);
}

const ImageSheet* CBaseDialog::Sheet(const QString& pictureName) const {
  return SharedImageSheet(skinFolder_ + pictureName, size());
}

void CBaseDialog::paintEvent(QPaintEvent*) {
  if (background_.isNull()) return;
  QPainter p(this);
  p.drawPixmap(QPointF(0, 0), background_);
}

void CBaseDialog::mousePressEvent(QMouseEvent* event) {
  // Child controls take their own presses; what arrives here hit the background.
  if (event->button() == Qt::LeftButton && BeginSystemMove()) {
    event->accept();
    return;
  }
  QDialog::mousePressEvent(event);
}

bool CBaseDialog::BeginSystemMove() {
  QWindow* window = windowHandle();
  return window && window->startSystemMove();
}

void CBaseDialog::done(int result) {
  // Done before the base call, so slots on finished() already see HasSkin() false.
  ReleaseSkin();
  QDialog::done(result);
}

bool CBaseDialog::focusNextPrevChild(bool next) {
  const QList<QWidget*> order = ReadingOrder(this);
  QList<QWidget*> reachable;
  for (QWidget* w : order)
    if (w->isVisible() && w->isEnabled()) reachable << w;
  if (reachable.isEmpty()) return false;
  QWidget* focus = focusWidget();
  qsizetype at = -1;
  // Focus on a child inside a composite control counts as that control's place.
  for (qsizetype i = 0; i < reachable.size() && focus; ++i)
    if (reachable[i] == focus || reachable[i]->isAncestorOf(focus)) at = i;
  const qsizetype count = reachable.size();
  // Wraps at both ends: with 5 controls, back from 0 gives (0 + 4) % 5 = 4; adding count - 1 keeps
  // the sum from going negative. Without a current place, Tab starts at the first control and
  // Shift+Tab at the last.
  const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
  reachable[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace tarvolin
