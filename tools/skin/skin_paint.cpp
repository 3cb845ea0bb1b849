/*
 * Draws the skin's pictures with QPainter from the window table and the picture list that callers
 * pass in. PaintWindowPicture lays down the body, then the chrome, then the items; DrawItem turns
 * the sheet role into a Face and hands each item to the drawing code for its look. PaintWindowMask
 * cuts the outline the body is drawn in, and PaintPanelPicture chooses its drawing from a file
 * name. The helpers share one painter and leave pen, brush and font changed on it, so assume
 * nothing about them after a call. The font family is shared state and has to be set before
 * painting starts.
 */
#include "skin_paint.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace tarvolin::skin {

namespace {

// ---- Colours -----------------------------------------------------------------
// A dark body, calm grey cards, orange for hover and press (the captions' over
// and down colours) and blue for selected, as the buttons' caption colours are.
const QColor kBodyTop(0x22, 0x25, 0x2c), kBodyBottom(0x16, 0x18, 0x1d), kBodyEdge(0x33, 0x38, 0x41);
const QColor kPlateTop(0x11, 0x13, 0x17), kPlateBottom(0x0b, 0x0c, 0x0f), kPlateEdge(0x2b, 0x2f, 0x37);
const QColor kCard(0x1b, 0x1e, 0x24), kCardEdge(0x29, 0x2d, 0x35);
const QColor kField(0x0f, 0x11, 0x15), kFieldEdge(0x2e, 0x33, 0x3c);
// A choice made (a selected button or tab) wears the accent, as the mouse's over
// state and the keyboard focus do; the blue marks the D group and the arrows' far side.
const QColor kCOver(255, 130, 0), kCDown(255, 155, 4), kCSelected = kCOver, kCBlue(0, 100, 255),
    kCLit(0x2b, 0xd4, 0x6a);
const QColor kLegend(0xec, 0xee, 0xf1), kLegendDim(0x5a, 0x5e, 0x66), kGlyph(0xaa, 0xb0, 0xbb);

// Read each time SkinFont builds a font, so a change reaches the next text drawn but no picture
// already painted.
QString gFamily = QStringLiteral("DejaVu Sans");

// Sizes are in pixels, not points, so the text keeps its size whatever the resolution of the paint
// device. Fractions round to a whole pixel, halves upward: 9.5 becomes 10.
QFont SkinFont(qreal pixels, bool bold) {
  QFont f(gFamily);
  f.setPixelSize(int(std::lround(pixels)));
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferNoHinting);
  // NoFontMerging keeps Qt from borrowing missing characters from another family. The cast is
  // needed because the two flags joined by | no longer have the enum's type.
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoFontMerging));
  return f;
}

// The largest size up to `pixels` at which the text fits the width.
QFont FittingFont(const QString& text, qreal pixels, bool bold, qreal width) {
  QFont f = SkinFont(pixels, bold);
  // The size falls in half-pixel steps but is set in whole pixels, so from 10 the sizes measured
  // are 10, 10, 9, 9, 8 and 8, and then 7 is taken. The loop stops at 7 without measuring again,
  // so a very long text can still be wider than asked.
  while (pixels > 7 && QFontMetricsF(f).horizontalAdvance(text) > width) {
    pixels -= 0.5;
    f.setPixelSize(int(std::lround(pixels)));
  }
  return f;
}

// The gradient runs between absolute painter coordinates, so it has to be built from the rectangle
// it will fill, or one very close to it; one made for another place would show only its end
// colour.
QLinearGradient Vertical(const QRectF& r, const QColor& top, const QColor& bottom) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0, top);
  g.setColorAt(1, bottom);
  return g;
}

// An invalid edge colour, as QColor() gives, means no outline. The pen is centred on the
// rectangle's border, so callers inset by 0.5 to put a one-pixel edge exactly on one row of
// pixels.
void RoundRect(QPainter& p, const QRectF& r, qreal radius, const QBrush& fill, const QColor& edge, qreal edgeWidth = 1) {
  p.setBrush(fill);
  p.setPen(edge.isValid() ? QPen(edge, edgeWidth) : QPen(Qt::NoPen));
  p.drawRoundedRect(r, radius, radius);
}

// The visual state an item is drawn in for a sheet role.
enum class Face { kNormal, kOver, kDown, kDisabled, kSelected, kLit };

// The arrow role also lands on the normal face, but PaintWindowPicture returns before it draws
// items for that role.
Face FaceOf(SheetRole role) {
  switch (role) {
    case SheetRole::kOver: return Face::kOver;
    case SheetRole::kDown: return Face::kDown;
    case SheetRole::kDisabled: return Face::kDisabled;
    case SheetRole::kSelected: return Face::kSelected;
    case SheetRole::kLit: return Face::kLit;
    default: return Face::kNormal;
  }
}

QColor LegendColour(Face face) {
  switch (face) {
    case Face::kOver: return kCOver;
    case Face::kDown: return kCDown;
    case Face::kDisabled: return kLegendDim;
    case Face::kSelected: return Qt::white;
    case Face::kLit: return QColor(0xa8, 0xf5, 0xc4);
    default: return kLegend;
  }
}

// ---- Keycaps -----------------------------------------------------------------

void DrawKeycap(QPainter& p, const QRectF& r, const QString& legend, Face face, bool gKey) {
  // These are the colours of an ordinary cap; the G key and then the state replace them. States
  // that set all three, such as pressed or selected, therefore look alike on both sorts of cap,
  // while hover only adds an outline and keeps the G tint.
  QColor skirt(0x24, 0x27, 0x2d), faceTop(0x46, 0x4b, 0x56), faceBottom(0x37, 0x3b, 0x44);
  if (gKey) {
    faceTop = QColor(0x3d, 0x46, 0x57);
    faceBottom = QColor(0x30, 0x37, 0x46);
  }
  // The cap is a skirt over the whole of r with a smaller top face on it. For a 36 by 36 cap the
  // top face is 30 by 29, with 5 pixels of skirt showing below and 2 above, which reads as a
  // raised key.
  QRectF top = r.adjusted(3, 2, -3, -5);
  // Stays invalid, and so draws no outline, unless the state is hover, pressed or lit.
  QColor outline;
  switch (face) {
    case Face::kOver: outline = kCOver; break;
    case Face::kDown:
      // Pressed: the top face sinks into the skirt and takes a warm tint.
      top = r.adjusted(3, 4, -3, -2);
      skirt = QColor(0x3a, 0x22, 0x08);
      faceTop = QColor(0x4a, 0x30, 0x12);
      faceBottom = QColor(0x3c, 0x27, 0x10);
      outline = kCDown;
      break;
    case Face::kDisabled:
      skirt = QColor(0x1c, 0x1e, 0x23);
      faceTop = QColor(0x27, 0x2a, 0x30);
      faceBottom = QColor(0x23, 0x26, 0x2b);
      break;
    case Face::kSelected:
      skirt = QColor(0x06, 0x33, 0x80);
      faceTop = QColor(0x2b, 0x7d, 0xff);
      faceBottom = QColor(0x00, 0x5c, 0xe8);
      break;
    case Face::kLit:
      skirt = QColor(0x10, 0x3a, 0x24);
      faceTop = QColor(0x25, 0x3d, 0x31);
      faceBottom = QColor(0x1c, 0x30, 0x26);
      outline = kCLit;
      break;
    default: break;
  }
  RoundRect(p, r, 5, skirt, QColor());
  RoundRect(p, top, 4, Vertical(top, faceTop, faceBottom), QColor());
  // A thin light edge on the top face gives the cap its bevel.
  p.setPen(QPen(QColor(255, 255, 255, face == Face::kDisabled ? 8 : 22), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(top.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  if (outline.isValid()) {
    p.setPen(QPen(outline, 2));
    // Drawn after skirt and face so that neither covers it; the inset of 1 keeps the two-pixel pen
    // inside r.
    p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 5, 5);
  }
  if (legend.isEmpty()) return;
  p.setPen(LegendColour(face));
  // Short legends and those of one-unit keys sit in the middle; the names of
  // wide keys sit top-left, as printed keycaps do. The G keys are too low for two
  // lines: their name sits on the left, leaving the right to the application's
  // assignment legend.
  const bool wide = r.width() > 40;
  if (gKey) {
    p.setFont(SkinFont(11, true));
    p.drawText(top.adjusted(4, -1, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, legend);
  } else if (legend.size() <= 3 || !wide) {
    // One character starts at 14 pixels, two or three at 12, and longer legends on narrow caps at
    // 10, before FittingFont shrinks them. A one-unit cap is 36 wide and counts as narrow; five
    // quarter units give 46, which is wide.
    const qreal base = legend.size() == 1 ? 14 : (legend.size() <= 3 ? 12 : 10);
    // A little above the middle, leaving the bottom edge to the assignment legend.
    p.setFont(FittingFont(legend, base, true, top.width() - 3));
    p.drawText(top.adjusted(0, -1, 0, -5), Qt::AlignCenter, legend);
  } else {
    p.setFont(FittingFont(legend, 10, true, top.width() - 7));
    p.drawText(top.adjusted(4, 3, -3, 0), Qt::AlignLeft | Qt::AlignTop, legend);
  }
}

// ---- Buttons -----------------------------------------------------------------

void DrawButtonFace(QPainter& p, const QRectF& r, Face face, qreal radius = 6) {
  switch (face) {
    case Face::kOver:
      RoundRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, Vertical(r, QColor(0x3a, 0x40, 0x4b), QColor(0x30, 0x35, 0x3f)), kCOver, 1.5);
      break;
    case Face::kDown:
      RoundRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, Vertical(r, QColor(0x1c, 0x1f, 0x25), QColor(0x24, 0x28, 0x2f)), kCDown, 1.5);
      break;
    case Face::kDisabled:
      RoundRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, QColor(0x1f, 0x22, 0x27), QColor(0x29, 0x2c, 0x32));
      break;
    case Face::kSelected:
      // Captions of selected buttons are drawn in the accent, so the face stays
      // dark and carries the accent as its edge.
      RoundRect(p, r.adjusted(0.75, 0.75, -0.75, -0.75), radius, Vertical(r, QColor(0x2a, 0x2e, 0x36), QColor(0x22, 0x25, 0x2b)), kCSelected, 1.5);
      break;
    default:
      // Serves the lit face too, which has no button form of its own.
      RoundRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, Vertical(r, QColor(0x33, 0x38, 0x41), QColor(0x2a, 0x2e, 0x36)), QColor(0x40, 0x46, 0x51));
      break;
  }
}

// The chosen form of a control whose picture carries its own text or glyph.
void DrawChosenFace(QPainter& p, const QRectF& r, qreal radius = 6) {
  RoundRect(p, r.adjusted(0.5, 0.5, -0.5, -0.5), radius, Vertical(r, QColor(0x2b, 0x7d, 0xff), QColor(0x00, 0x58, 0xe0)),
            QColor(0x5a, 0x98, 0xff));
}

// Lit has no glyph colour of its own and takes the normal grey.
QColor GlyphColour(Face face) {
  switch (face) {
    case Face::kOver: return kCOver;
    case Face::kDown: return kCDown;
    case Face::kDisabled: return QColor(0x48, 0x4c, 0x54);
    case Face::kSelected: return QColor(0x4d, 0x90, 0xff);
    default: return kGlyph;
  }
}

// Uses the pen and brush the caller has set. The tip lies half the size from c and the base 0.6 of
// that on the other side: for size 12, pointing up, the tip is 6 above c, the base 3.6 below it
// and 12 wide.
void DrawArrow(QPainter& p, QPointF c, qreal size, int direction /*0 up 1 down 2 left 3 right*/) {
  const qreal s = size / 2;
  QPolygonF tri;
  switch (direction) {
    case 0: tri << QPointF(c.x(), c.y() - s) << QPointF(c.x() + s, c.y() + s * 0.6) << QPointF(c.x() - s, c.y() + s * 0.6); break;
    case 1: tri << QPointF(c.x(), c.y() + s) << QPointF(c.x() + s, c.y() - s * 0.6) << QPointF(c.x() - s, c.y() - s * 0.6); break;
    case 2: tri << QPointF(c.x() - s, c.y()) << QPointF(c.x() + s * 0.6, c.y() - s) << QPointF(c.x() + s * 0.6, c.y() + s); break;
    default: tri << QPointF(c.x() + s, c.y()) << QPointF(c.x() - s * 0.6, c.y() - s) << QPointF(c.x() - s * 0.6, c.y() + s); break;
  }
  p.drawPolygon(tri);
}

// The measures are fractions of r, so the same mark serves a 16-pixel button glyph and the
// 36-pixel one on the tray icon. The inner block sits high, leaving 0.34 of the height below it
// against 0.18 above.
void DrawKeycapGlyph(QPainter& p, const QRectF& r, const QColor& colour) {
  RoundRect(p, r, r.width() * 0.18, Qt::NoBrush, colour, 1.6);
  const QRectF inner = r.adjusted(r.width() * 0.22, r.height() * 0.18, -r.width() * 0.22, -r.height() * 0.34);
  RoundRect(p, inner, r.width() * 0.1, colour, QColor());
}

// Offsets are fixed pixels from the centre of r, so a larger button gets more margin and not a
// larger glyph. A name that matches no branch is drawn as text, so a misspelt glyph name shows up
// as letters in the picture.
void DrawGlyph(QPainter& p, const QRectF& r, const QString& glyph, const QColor& c) {
  const QPointF m = r.center();
  p.setPen(QPen(c, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  if (glyph == "close") {
    p.drawLine(m + QPointF(-5, -5), m + QPointF(5, 5));
    p.drawLine(m + QPointF(5, -5), m + QPointF(-5, 5));
  } else if (glyph == "min") {
    p.drawLine(m + QPointF(-6, 4), m + QPointF(6, 4));
  } else if (glyph == "menu") {
    for (int i = -1; i <= 1; ++i) p.drawLine(m + QPointF(-6, i * 5), m + QPointF(6, i * 5));
  } else if (glyph == "plus" || glyph == "minus") {
    p.drawLine(m + QPointF(-6, 0), m + QPointF(6, 0));
    if (glyph == "plus") p.drawLine(m + QPointF(0, -6), m + QPointF(0, 6));
  } else if (glyph == "web") {
    p.setPen(QPen(c, 1.5));
    p.drawEllipse(m, 7, 7);
    p.drawEllipse(m, 3, 7);
    p.drawLine(m + QPointF(-7, 0), m + QPointF(7, 0));
  } else if (glyph == "up" || glyph == "down" || glyph == "top" || glyph == "bottom") {
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    const bool up = glyph == "up" || glyph == "top";
    // The arrow moves one pixel away from its bar. For "top" the tip is at 1 - 5.5 = -4.5 from the
    // centre and the bar covers -8 to -6, which leaves a gap of 1.5.
    DrawArrow(p, m + QPointF(0, up ? 1 : -1), 11, up ? 0 : 1);
    if (glyph == "top" || glyph == "bottom") p.drawRect(QRectF(m.x() - 6, up ? m.y() - 8 : m.y() + 6, 12, 2));
  } else if (glyph == "clear") {
    p.setPen(QPen(c, 1.6));
    p.drawRect(QRectF(m.x() - 5, m.y() - 4, 10, 11));
    p.drawLine(m + QPointF(-7, -6), m + QPointF(7, -6));
    p.drawLine(m + QPointF(-2, -8), m + QPointF(2, -8));
  } else if (glyph == "osk" || glyph == "key") {
    DrawKeycapGlyph(p, QRectF(m.x() - 8, m.y() - 8, 16, 16), c);
  } else if (glyph == "folder") {
    QPainterPath path;
    path.moveTo(m + QPointF(-9, -6));
    path.lineTo(m + QPointF(-3, -6));
    path.lineTo(m + QPointF(-1, -3));
    path.lineTo(m + QPointF(9, -3));
    path.lineTo(m + QPointF(9, 7));
    path.lineTo(m + QPointF(-9, 7));
    path.closeSubpath();
    p.drawPath(path);
  } else {
    // Letters: help "?", "f", "t".
    const QString text = glyph == "help" ? QStringLiteral("?") : glyph;
    p.setFont(SkinFont(15, true));
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, text);
  }
}

void DrawIconButton(QPainter& p, const SkinItem& item, Face face) {
  const QRectF r = item.rect;
  if (item.legend == "logo") {
    const QColor mark = face == Face::kOver ? kCOver : (face == Face::kDown ? kCDown : QColor(0xff, 0x82, 0x00));
    // The 20-pixel mark starts 7 below the top, so in the 34-pixel-high logo item its centre is at
    // 17, level with the vertically centred word beside it.
    DrawKeycapGlyph(p, QRectF(r.left() + 4, r.top() + 7, 20, 20), mark);
    p.setFont(SkinFont(17, true));
    p.setPen(face == Face::kOver ? kCOver : (face == Face::kDisabled ? kLegendDim : QColor(0xf2, 0xf4, 0xf7)));
    QFont f = SkinFont(17, true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 2.5);
    p.setFont(f);
    p.drawText(r.adjusted(32, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TARVOLIN"));
    return;
  }
  if (face == Face::kOver || face == Face::kDown)
    RoundRect(p, r, 6, face == Face::kOver ? QColor(0x30, 0x35, 0x3e) : QColor(0x1a, 0x1d, 0x22), QColor());
  // Painted over the grey hover plate just drawn, with the same shape, so only the red remains.
  // The glyph then turns white, as the hover orange would be hard to see on red.
  if (item.legend == "close" && face == Face::kOver) RoundRect(p, r, 6, QColor(0xd9, 0x3b, 0x2b), QColor());
  DrawGlyph(p, r, item.legend, item.legend == "close" && face == Face::kOver ? Qt::white : GlyphColour(face));
}

void DrawLamp(QPainter& p, const SkinItem& item, bool lit) {
  const QRectF r = item.rect;
  // The light's centre is 9 below the top because the glow has a radius of 9 and so just touches
  // the upper edge. The letter starts at 15, clear of the light's own radius of 3.5.
  const QPointF led(r.center().x(), r.top() + 9);
  const QColor on(0x4d, 0xc3, 0xff);
  if (lit) {
    QRadialGradient glow(led, 9);
    glow.setColorAt(0, QColor(on.red(), on.green(), on.blue(), 120));
    glow.setColorAt(1, QColor(on.red(), on.green(), on.blue(), 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(led, 9, 9);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(lit ? on : QColor(0x2a, 0x2e, 0x35));
  p.drawEllipse(led, 3.5, 3.5);
  p.setFont(SkinFont(10, true));
  p.setPen(QColor(0x8a, 0x90, 0x9a));
  p.drawText(QRectF(r.left(), r.top() + 15, r.width(), r.height() - 15), Qt::AlignHCenter | Qt::AlignTop, item.legend);
}

// Only the legend is painted, never the item's caption. Looks without a lit form fall back to the
// normal face, so the lit sheet still holds a usable picture of them.
void DrawItem(QPainter& p, const SkinItem& item, SheetRole role) {
  const Face face = FaceOf(role);
  const QRectF r = item.rect;
  switch (item.look) {
    case Look::kKey: DrawKeycap(p, r, item.legend, face, false); break;
    case Look::kGKey: DrawKeycap(p, r, item.legend, face, true); break;
    case Look::kTextButton:
      DrawButtonFace(p, r, face == Face::kLit ? Face::kNormal : face);
      // For this look the legend names a glyph and is not text to print. White replaces the
      // selected glyph blue.
      if (!item.legend.isEmpty()) DrawGlyph(p, r, item.legend, face == Face::kSelected ? Qt::white : GlyphColour(face));
      break;
    case Look::kTab: {
      const Face f = face == Face::kLit ? Face::kNormal : face;
      // A selected tab keeps the normal face and is told apart only by the accent bar along its
      // bottom: on a tab 126 wide the bar is 110 wide and 3 high.
      DrawButtonFace(p, r, f == Face::kSelected ? Face::kNormal : f, 5);
      if (f == Face::kSelected) RoundRect(p, QRectF(r.left() + 8, r.bottom() - 4, r.width() - 16, 3), 1.5, kCSelected, QColor());
      break;
    }
    case Look::kReport: {
      const Face f = face == Face::kLit ? Face::kNormal : face;
      if (f == Face::kSelected) DrawChosenFace(p, r);
      else DrawButtonFace(p, r, f);
      p.setPen(f == Face::kSelected ? QColor(Qt::white) : LegendColour(f));
      p.setFont(SkinFont(13, true));
      const QFontMetricsF big(p.font());
      const QFont small = SkinFont(9, false);
      // Number and unit differ in size, so Qt cannot centre them in one call. Their widths and a
      // gap of 2 are summed, and both are drawn from the resulting left edge on one baseline, 5
      // below the middle.
      const qreal w = big.horizontalAdvance(item.legend) + 2 + QFontMetricsF(small).horizontalAdvance("Hz");
      const qreal x = r.center().x() - w / 2;
      p.drawText(QPointF(x, r.center().y() + 5), item.legend);
      p.setFont(small);
      p.drawText(QPointF(x + big.horizontalAdvance(item.legend) + 2, r.center().y() + 5), QStringLiteral("Hz"));
      break;
    }
    case Look::kIcon: DrawIconButton(p, item, face); break;
    // Lit in each sheet, whatever the role. The background draws fields only, so it has no lamp at
    // that place.
    case Look::kLamp: DrawLamp(p, item, true); break;
    case Look::kPlate:
      if (item.legend == "key") {
        DrawGlyph(p, r, "key", kCOver);
      } else {
        RoundRect(p, r, r.height() / 2, QColor(0x25, 0x29, 0x30), QColor(0x36, 0x3b, 0x45));
        p.setFont(SkinFont(10, true));
        p.setPen(QColor(0x9a, 0xa0, 0xab));
        // TARVOLIN_VERSION has to expand to a string literal, since it is joined to "v" at compile
        // time. The item's legend is not shown.
        p.drawText(r, Qt::AlignCenter, QStringLiteral("v" TARVOLIN_VERSION));
      }
      break;
    case Look::kFlip:
      if (item.legend == "ind") {
        // The indicator shows F keys normally and the D group in its disabled picture.
        RoundRect(p, r, 6, QColor(0x14, 0x16, 0x1a), QColor(0x2c, 0x31, 0x3a));
        p.setFont(SkinFont(13, true));
        p.setPen(role == SheetRole::kDisabled ? kCBlue.lighter(140) : kCOver);
        p.drawText(r, Qt::AlignCenter, role == SheetRole::kDisabled ? QStringLiteral("D") : QStringLiteral("F"));
      } else {
        const Face f = face == Face::kLit ? Face::kNormal : face;
        DrawButtonFace(p, r, f, 6);
        p.setFont(SkinFont(11, true));
        p.setPen(f == Face::kSelected ? QColor(Qt::white) : LegendColour(f));
        // The copy is needed because replace changes the string in place. "F1-F4" is drawn with an
        // en dash, while the table keeps a plain hyphen.
        p.drawText(r, Qt::AlignCenter, QString(item.legend).replace('-', QChar(0x2013)));
      }
      break;
    case Look::kField:
      // Grown by half a pixel so that the one-pixel edge falls just outside the item's rectangle
      // and the control placed in it does not cover the frame.
      RoundRect(p, r.adjusted(-0.5, -0.5, 0.5, 0.5), 4, kField, kFieldEdge);
      break;
    // Nothing is painted for these looks, so their place in a sheet shows only the body and
    // chrome. Their rectangles may therefore overlap painted items.
    case Look::kWidget:
    case Look::kLabel:
    case Look::kPicture:
    case Look::kHidden: break;
  }
}

// ---- Window chrome -----------------------------------------------------------

void DrawBody(QPainter& p, const SkinWindow& w) {
  // The corner radius of 18 must stay equal to the one in PaintWindowMask, or the mask would cut
  // into the edge line or leave a strip of plain fill at the corners.
  const QRectF body(0, 0, w.size.width(), w.size.height());
  p.fillRect(body, kBodyBottom);  // outside the outline, cut by the mask
  RoundRect(p, body.adjusted(0.5, 0.5, -0.5, -0.5), 18, Vertical(body, kBodyTop, kBodyBottom), kBodyEdge);
  // A faint accent under the title area.
  QLinearGradient accent(QPointF(24, 0), QPointF(w.size.width() - 24, 0));
  // Both ends have alpha 0, so the line fades out instead of stopping. It is strongest at 0.15 of
  // its length, near the title on the left.
  accent.setColorAt(0, QColor(255, 130, 0, 0));
  accent.setColorAt(0.15, QColor(255, 130, 0, 110));
  accent.setColorAt(0.5, QColor(255, 130, 0, 30));
  accent.setColorAt(1, QColor(255, 130, 0, 0));
  p.fillRect(QRectF(24, w.ini == "Main.ini" ? 54 : 46, w.size.width() - 48, 1), accent);
}

// These coordinates belong to the main window's table in skin_table.cpp and are not derived from
// it, so moving keys or panel controls means moving these shapes too. The plate spans x 34 to
// 1066, and the keys end at 1044 inside it.
void DrawMainChrome(QPainter& p) {
  const QRectF plate(34, 64, 1032, 302);
  RoundRect(p, plate.adjusted(0, 2, 0, 2), 14, QColor(0, 0, 0, 90), QColor());
  RoundRect(p, plate, 14, Vertical(plate, kPlateTop, kPlateBottom), kPlateEdge);
  // Divider between the G column and the keys.
  p.fillRect(QRectF(116, 84, 1, 262), QColor(0x24, 0x27, 0x2e));
  const QRectF cards[3] = {QRectF(34, 382, 332, 242), QRectF(376, 382, 500, 242), QRectF(886, 382, 180, 242)};
  for (const QRectF& c : cards) RoundRect(p, c.adjusted(0.5, 0.5, -0.5, -0.5), 10, kCard, kCardEdge);
  // Divider between the profile buttons and the report-rate row.
  p.fillRect(QRectF(52, 484, 296, 1), kCardEdge);
  p.fillRect(QRectF(52, 550, 296, 1), kCardEdge);
}

// The key editor gets a card behind its tab pages and no brand; its table has its own mark and
// title at the top left.
void DrawDialogChrome(QPainter& p, const SkinWindow& w) {
  if (w.ini == "Composite.ini") {
    RoundRect(p, QRectF(20, 92, 520, 280).adjusted(0.5, 0.5, -0.5, -0.5), 8, kCard, kCardEdge);
    return;
  }
  // Brand in the title area of the small dialogs (their texts are not language texts).
  DrawKeycapGlyph(p, QRectF(20, 14, 18, 18), kCOver);
  // The message box and the about box write their own titles there.
  if (w.ini == "Message.ini" || w.ini == "About.ini") return;
  QFont f = SkinFont(13, true);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  p.setFont(f);
  p.setPen(QColor(0xd8, 0xdc, 0xe2));
  p.drawText(QRectF(46, 10, 300, 26), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TARVOLIN"));
}

void DrawArrowSheet(QPainter& p, const SkinWindow& w) {
  const SkinItem* left = FindItem(w, "LEFT_ARROW");
  // The arrow pictures take the size of the hidden LEFT_ARROW item, so resizing that item resizes
  // them. The fallback is the same 12 by 24, for a window without one.
  const QSize size = left ? left->rect.size() : QSize(12, 24);
  for (const ArrowItem& a : w.arrows) {
    const QRectF r(a.at, size);
    RoundRect(p, r, 3, QColor(0x2a, 0x2e, 0x36), QColor());
    p.setPen(Qt::NoPen);
    p.setBrush(a.side == 0 ? kCOver : kCBlue.lighter(130));
    DrawArrow(p, r.center(), 8, a.direction);
  }
}

}  // namespace

void SetSkinFontFamily(const QString& family) { gFamily = family; }

void PaintWindowPicture(QPainter& p, const SkinWindow& window, SheetRole role, bool sheet) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // The shift applies to body, chrome, arrows and items alike, so they stay aligned. It is not
  // undone on return, so a second sheet drawn with the same painter would be shifted twice.
  if (sheet) p.translate(-1, -1);
  DrawBody(p, window);
  if (window.ini == "Main.ini") DrawMainChrome(p);
  else DrawDialogChrome(p, window);
  // The arrow sheet holds the body, the chrome and the arrows; no item is drawn on it.
  if (role == SheetRole::kArrow) {
    DrawArrowSheet(p, window);
    return;
  }
  // The background shows no buttons: a button the window hides must leave the
  // bare face behind, and a shown one paints itself from its sheet.
  for (const SkinItem& item : window.items)
    if (sheet || item.look == Look::kField) DrawItem(p, item, role);
}

void PaintWindowMask(QPainter& p, const SkinWindow& window) {
  // No smoothing: every pixel is either pure white (outside) or black (inside).
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRect(QPoint(0, 0), window.size), Qt::white);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawRoundedRect(QRectF(0, 0, window.size.width(), window.size.height()), 18, 18);
}

// ---- Panel pictures ----------------------------------------------------------

void PaintPanelPicture(QPainter& p, const PanelPicture& pic) {
  // The tests run from particular names to general ones, and the order matters: "dengup" and
  // "sjsdown" end in "up" and "down" and would otherwise reach the last branch as two-state option
  // pictures.
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  const QRectF r(QPointF(0, 0), pic.size);
  const QString name = pic.file.section('.', 0, 0);
  const bool png = pic.file.endsWith(".png");
  if (!png) p.fillRect(r, kCard);  // bitmaps sit on the card colour
  if (name == "dengup" || name == "dengdown") {
    const bool on = name == "dengdown";
    // In the 48 by 24 picture the track is 44 by 18 and the knob 14 across, 2 pixels from the
    // track's edges. Its left edge is at x 4 when off and x 30 when on.
    const QRectF track = r.adjusted(2, 3, -2, -3);
    RoundRect(p, track, track.height() / 2, on ? kCOver : QColor(0x3a, 0x3f, 0x48), QColor());
    const qreal d = track.height() - 4;
    p.setBrush(on ? QColor(Qt::white) : QColor(0xc9, 0xcd, 0xd4));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(on ? track.right() - d - 2 : track.left() + 2, track.top() + 2, d, d));
  } else if (name.size() == 1 && name[0].isDigit()) {
    const int n = name.toInt();
    // Both sliders count 0..4, as `tarvolinctl light brightness` and `light speed` do.
    const QString text = QString::number(n < 5 ? n : n - 5);
    // Half of the inset width as radius turns the 24-pixel square of a 28-pixel picture into a
    // circle.
    RoundRect(p, r.adjusted(2, 2, -2, -2), (r.width() - 4) / 2, Vertical(r, QColor(0xff, 0x9a, 0x2e), QColor(0xf0, 0x70, 0x00)),
              QColor(0xff, 0xc0, 0x80));
    p.setFont(SkinFont(13, true));
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, text);
  } else if (name == "sjsup" || name == "sjsdown") {
    p.setPen(QPen(name == "sjsdown" ? kCOver : QColor(0x6a, 0x70, 0x7b), 2));
    p.setBrush(kField);
    p.drawEllipse(r.center(), 8, 8);
    if (name == "sjsdown") {
      p.setPen(Qt::NoPen);
      p.setBrush(kCOver);
      p.drawEllipse(r.center(), 4, 4);
    }
  } else if (name.startsWith("jdt")) {
    const int step = name.mid(3).toInt();  // 1..10
    RoundRect(p, r.adjusted(0, 2, 0, -2), 3, kField, QColor());
    const qreal w = r.width() / 4;
    // Spreads the ten steps evenly from the left end to the right end. With a width of 142 the
    // light is 35.5 wide and has 106.5 to travel: step 1 is at 0, step 4 at 35.5 and step 10 at
    // 106.5.
    const qreal x = (r.width() - w) * (step - 1) / 9.0;
    QLinearGradient g(QPointF(x, 0), QPointF(x + w, 0));
    g.setColorAt(0, QColor(255, 130, 0, 0));
    g.setColorAt(0.5, kCOver);
    g.setColorAt(1, QColor(255, 130, 0, 0));
    RoundRect(p, QRectF(x, 2, w, r.height() - 4), 3, g, QColor());
  } else if (name == "slider_channel") {
    const qreal y = r.center().y();
    RoundRect(p, QRectF(14, y - 2, r.width() - 28, 4), 2, QColor(0x0c, 0x0e, 0x11), QColor(0x30, 0x35, 0x3e));
    p.setPen(QPen(QColor(0x4a, 0x4f, 0x59), 1));
    for (int i = 0; i < 5; ++i) {
      // Five ticks for the values 0 to 4. The inset of 14 is half the 28-pixel digit pictures, so
      // at 254 wide the ticks stand at 14, 70.5, 127, 183.5 and 240.
      const qreal x = 14 + (r.width() - 28) * i / 4.0;
      p.drawLine(QPointF(x, y + 6), QPointF(x, y + 9));
    }
  } else if (name == "hong" || name == "huang" || name == "lv" || name == "lan" || name.endsWith("ok")) {
    // "hongok" is the colour "hong" with a two-pixel white edge in place of the thin dark one. A
    // base that matches none of the first three is painted blue.
    const QString base = name.endsWith("ok") ? name.chopped(2) : name;
    const QColor colour = base == "hong" ? QColor(0xe5, 0x39, 0x35)
                          : base == "huang" ? QColor(0xfd, 0xd8, 0x35)
                          : base == "lv" ? QColor(0x43, 0xa0, 0x47) : QColor(0x1e, 0x88, 0xe5);
    RoundRect(p, r.adjusted(2, 2, -2, -2), 4, colour, name.endsWith("ok") ? QColor(Qt::white) : QColor(0, 0, 0, 80),
              name.endsWith("ok") ? 2 : 1);
  } else if (name.startsWith("icon")) {
    // Tray and window icon: a keycap on a dark tile; the corner dot tells the state.
    RoundRect(p, r.adjusted(2, 2, -2, -2), 12, Vertical(r, QColor(0x2c, 0x30, 0x38), QColor(0x17, 0x19, 0x1e)), QColor(0x44, 0x4a, 0x55), 2);
    DrawKeycapGlyph(p, QRectF(14, 14, 36, 36), kCOver);
    if (name != "icon128") {
      // The wide dark pen separates the dot from the orange keycap it overlaps. Only icon141 has a
      // green dot; icon128 has none.
      p.setPen(QPen(QColor(0x17, 0x19, 0x1e), 3));
      p.setBrush(name == "icon141" ? kCLit : QColor(0xe5, 0x39, 0x35));
      p.drawEllipse(QPointF(50, 50), 9, 9);
    }
  } else {
    // Two-state option pictures: an up and a pressed ("down") form.
    QString base = name;
    bool chosen = false;
    for (const char* suffix : {"down", "up"}) {
      // The ending gives the state and the rest the glyph: "updown" is a pressed up arrow and
      // "downup" a released down arrow. A name equal to the ending is left whole, and one without
      // an ending, such as "kuosan", counts as released.
      if (base.endsWith(suffix) && base != suffix) {
        chosen = QString(suffix) == "down";
        base.chop(int(qstrlen(suffix)));
        break;
      }
    }
    if (chosen) DrawChosenFace(p, r.adjusted(1, 1, -1, -1));
    else DrawButtonFace(p, r.adjusted(1, 1, -1, -1), Face::kNormal, 6);
    const QColor c = chosen ? QColor(Qt::white) : kGlyph;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const QPointF m = r.center();
    if (base == "up") DrawArrow(p, m, 12, 0);
    else if (base == "down") DrawArrow(p, m, 12, 1);
    else if (base == "left") DrawArrow(p, m, 12, 2);
    else if (base == "right") DrawArrow(p, m, 12, 3);
    else if (base == "kuosan") {
      // The two arrows point apart here and towards each other for "julong"; only the directions
      // are swapped.
      DrawArrow(p, m + QPointF(-6, 0), 9, 2);
      DrawArrow(p, m + QPointF(6, 0), 9, 3);
    } else if (base == "julong") {
      DrawArrow(p, m + QPointF(-6, 0), 9, 3);
      DrawArrow(p, m + QPointF(6, 0), 9, 2);
    } else if (base == "user1") {
      // Paint tool: a brush.
      p.setPen(QPen(c, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(m + QPointF(5, -7), m + QPointF(-2, 2));
      p.setPen(Qt::NoPen);
      p.drawEllipse(m + QPointF(-4, 5), 3.5, 3.5);
    } else if (base == "user2") {
      // Erase tool: an eraser block.
      p.save();
      p.translate(m);
      p.rotate(-35);
      p.setPen(QPen(c, 1.6));
      p.setBrush(Qt::NoBrush);
      p.drawRoundedRect(QRectF(-8, -4.5, 16, 9), 2, 2);
      p.setBrush(c);
      p.drawRect(QRectF(-8, -4.5, 6, 9));
      p.restore();
    }
  }
}

}  // namespace tarvolin::skin
