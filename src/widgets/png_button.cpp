#include "widgets/png_button.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QToolTip>

#include "widgets/skin_style.h"

namespace tarvolin {

CPngButton::CPngButton(QWidget* parent) : QAbstractButton(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Tab reaches every button; a click does not take the focus from where the
  // user types.
  setFocusPolicy(Qt::TabFocus);
  tooltipTimer_.setSingleShot(true);
  tooltipTimer_.setInterval(kTooltipDelayMs);
  connect(&tooltipTimer_, &QTimer::timeout, this, [this] {
    if (hovering_) ShowTooltip();
  });
}

CPngButton::~CPngButton() { DestroyTooltip(); }

void CPngButton::SetImages(const ImageSheet* normal, const ImageSheet* over, const ImageSheet* down,
                           const ImageSheet* disabled, const ImageSheet* selected) {
  normal_ = normal;
  over_ = over;
  down_ = down;
  disabled_ = disabled;
  selectedSheet_ = selected;
  hovering_ = false;
  setDown(false);
  KeepPieces();
  Redraw();
}

void CPngButton::SetImagesAt(int x, int y, const ImageSheet* normal, const ImageSheet* over, const ImageSheet* down,
                             const ImageSheet* disabled, const ImageSheet* selected) {
  sheetX_ = x;
  sheetY_ = y;
  SetImages(normal, over, down, disabled, selected);
}

void CPngButton::SetImageOffset(int x, int y) {
  sheetX_ = x;
  sheetY_ = y;
  KeepPieces();
  Redraw();
}

void CPngButton::SetCheckImages(const ImageSheet* off, const ImageSheet* on, bool checkMode, bool checked) {
  checkOff_ = off;
  checkOn_ = on;
  checkMode_ = checkMode;
  checked_ = checked;
  hovering_ = false;
  setDown(false);
  KeepPieces();
  Redraw();
}

void CPngButton::SetSelected(bool selected, bool drawNow) {
  selected_ = selected;
  if (drawNow) Redraw();
}

void CPngButton::SetFrame(const QColor& colour, bool on) {
  frameColour_ = colour;
  frame_ = on;
  Redraw();
}

void CPngButton::SetTextStyle(const TextStyle& style) {
  style_ = style;
  update();
}

void CPngButton::SetTextOffsets(int left, int right, int top, int bottom) {
  offsetLeft_ = left;
  offsetRight_ = right;
  offsetTop_ = top;
  offsetBottom_ = bottom;
  update();
}

void CPngButton::SetTextAngle(int escapement, bool slanted) {
  escapement_ = escapement;
  slanted_ = slanted;
  update();
}

void CPngButton::SetDrawCallback(DrawCallback callback) { callback_ = std::move(callback); }

void CPngButton::SetTooltipText(const QString& text, bool activate) {
  if (text.isEmpty()) return;
  tooltipText_ = text;
  tooltipActive_ = activate;
  UpdateAccessibleName();
}

void CPngButton::DestroyTooltip() {
  tooltipTimer_.stop();
  if (QToolTip::isVisible() && QToolTip::text() == tooltipText_) QToolTip::hideText();
}

void CPngButton::SetCaption(const QString& caption) {
  setText(caption);
  UpdateAccessibleName();
}

void CPngButton::SetKeyName(const QString& name) {
  keyName_ = name;
  UpdateAccessibleName();
}

// A screen reader says what the button shows: its caption, else the name printed
// on it (a key); the tip, which says what it does, is its name only when nothing
// else is, and otherwise its description.
void CPngButton::UpdateAccessibleName() {
  const QString name = !text().isEmpty() ? text() : !keyName_.isEmpty() ? keyName_ : tooltipText_;
  setAccessibleName(name);
  setAccessibleDescription(tooltipText_ == name ? QString() : tooltipText_);
}

// Requested, not drawn on the spot: a refresh of every key then paints the
// window once when the event loop comes round, instead of once a key.
void CPngButton::Redraw() { update(); }

CPngButton::SheetState CPngButton::ChooseState() const {
  if (!isEnabled()) return SheetState::kDisabled;
  if (checkMode_) return checked_ ? SheetState::kCheckOn : SheetState::kCheckOff;
  if (isDown()) return SheetState::kDown;
  if (hovering_) return SheetState::kOver;
  if (selected_) return SheetState::kSelected;
  return SheetState::kNormal;
}

const ImageSheet* CPngButton::SheetFor(SheetState state) const {
  switch (state) {
    case SheetState::kDisabled: return disabled_;
    case SheetState::kCheckOn: return checkOn_;
    case SheetState::kCheckOff: return checkOff_;
    case SheetState::kDown: return down_;
    case SheetState::kOver: return over_;
    case SheetState::kSelected: return selectedSheet_;
    case SheetState::kNormal: break;
  }
  return normal_;
}

QColor CPngButton::TextColour(SheetState state) const {
  switch (state) {
    case SheetState::kDisabled: return style_.disabled;
    case SheetState::kDown: return style_.down;
    case SheetState::kOver: return style_.over;
    case SheetState::kSelected: return style_.selected;
    default: return style_.normal;  // check mode draws in the normal colour
  }
}

QFont CPngButton::CaptionFont() const {
  QFont font(style_.face);
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(style_.pointSize);
  font.setWeight(QFont::Weight(slanted_ ? kWeightSlanted : kWeightNormal));
  return font;
}

QRect CPngButton::TextRect() const {
  const QRect r = rect();
  return QRect(QPoint(r.left() + offsetLeft_, r.top() + offsetTop_),
               QPoint(r.right() + offsetRight_, r.bottom() + offsetBottom_));
}

void CPngButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const SheetState state = ChooseState();
  const ImageSheet* sheet = SheetFor(state);
  const int w = width();
  const int h = height();
  if (sheet && !sheet->IsNull()) {
    const SheetPiece piece = sheet->Piece(SheetRect());
    if (!piece.pixels.isNull()) {
      const qreal ratio = piece.pixels.devicePixelRatio();
      p.drawPixmap(QRectF(QPointF(piece.at), QSizeF(piece.source.size()) / ratio), piece.pixels, piece.source);
    }
  }
  if (frame_) {
    p.setPen(QPen(frameColour_, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, w - 2, h - 2));
  }
  if (hasFocus() && focusShown_) DrawFocusFrame(p, QRectF(0, 0, w, h));
  current_ = sheet;
  if (style_.showText && !text().isEmpty()) {
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(TextColour(state));
    p.setFont(CaptionFont());
    const QRect box = TextRect();
    if (escapement_ == 0) {
      p.drawText(box, int(style_.format), text());
    } else {
      // Turned about the middle of the text box, counter-clockwise as the escapement counts.
      p.translate(box.center());
      p.rotate(-escapement_ / 10.0);
      p.drawText(QRect(-box.width() / 2, -box.height() / 2, box.width(), box.height()), int(style_.format), text());
    }
  }
  if (callback_) callback_(*this, sheet == normal_);
}

QRect CPngButton::SheetRect() const {
  // The sheets were cut one pixel up and left of the layout position.
  return {sheetX_ - 1, sheetY_ - 1, width(), height()};
}

void CPngButton::KeepPieces() {
  // Before its size is set a button would keep pieces of a size it never draws.
  if (!testAttribute(Qt::WA_Resized)) return;
  for (const ImageSheet* sheet : {normal_, over_, down_, disabled_, selectedSheet_, checkOff_, checkOn_}) {
    if (sheet) sheet->Keep(SheetRect());
  }
}

void CPngButton::resizeEvent(QResizeEvent* event) {
  QAbstractButton::resizeEvent(event);
  KeepPieces();
}

void CPngButton::enterEvent(QEnterEvent* event) {
  hovering_ = true;
  update();
  if (tooltipActive_ && !tooltipText_.isEmpty()) tooltipTimer_.start();
  QAbstractButton::enterEvent(event);
}

void CPngButton::leaveEvent(QEvent* event) {
  hovering_ = false;
  DestroyTooltip();
  update();
  QAbstractButton::leaveEvent(event);
}

// Return and Enter press the button as Space does: down on the press, the click
// on the release (so the release does not reach what the click starts).
void CPngButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    if (!event->isAutoRepeat()) setDown(true);
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void CPngButton::keyReleaseEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
    if (isDown()) {
      setDown(false);
      click();
    }
    event->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

void CPngButton::focusInEvent(QFocusEvent* event) {
  focusShown_ = ShowsFocusFrame(event->reason());
  QAbstractButton::focusInEvent(event);
}

// A quick second click arrives as a double-click; it counts as a press of its own.
void CPngButton::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

bool CPngButton::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // The 300 ms timer shows the tip; the platform's own (slower) request is ignored.
    event->accept();
    return true;
  }
  return QAbstractButton::event(event);
}

void CPngButton::ShowTooltip() {
  if (!tooltipActive_ || tooltipText_.isEmpty()) return;
  QToolTip::showText(mapToGlobal(QPoint(0, height())), tooltipText_, this);
}

}  // namespace tarvolin
