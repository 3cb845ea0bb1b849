/*
 * Gives platform controls that stand among skin pictures a matching look: two style sheets
 * returned as strings for the caller to set, a palette set on Qt's tooltips directly, and a focus
 * frame painted by hand. ShowsFocusFrame answers from the focus reason alone and DrawFocusFrame
 * only paints, so the control itself has to join the two. Nothing here keeps state. The colours
 * are written out again in each sheet and in the palette, so a change of shade has to be made in
 * every place.
 */
#include "widgets/skin_style.h"

#include <QPainter>
#include <QPalette>
#include <QToolTip>

namespace tarvolin {

QColor SkinFocusColour() { return QColor(0xff, 0x82, 0x00); }

// Lists the reasons that hide the frame, so a reason not named here, such as a shortcut, shows it.
bool ShowsFocusFrame(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason &&
         reason != Qt::MenuBarFocusReason;
}

void DrawFocusFrame(QPainter& painter, const QRectF& rect) {
  painter.save();
  // Without this the caller's brush would fill the rectangle and cover the picture.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(SkinFocusColour(), 2));
  // A pen paints half its width to each side of the path, so an inset of 1 keeps the 2 wide line
  // inside rect: for a left edge at 0 it covers 0 to 2.
  painter.drawRect(rect.adjusted(1, 1, -1, -1));
  // A dotted white line inside: the focus, not the orange of an assigned key.
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  // The path at 3.5 covers 3 to 4, leaving a gap of 1 to the orange line.
  painter.drawRect(rect.adjusted(3.5, 3.5, -3.5, -3.5));
  painter.restore();
}

// Among rules of equal weight the later one wins, so the focus rules must stay below the hover
// rule.
QString SkinControlStyleSheet() {
  return QStringLiteral(
      "QComboBox, QLineEdit, QAbstractItemView {"
      " background: #0f1115; color: #dfe3e8; border: 1px solid #2e333c; border-radius: 4px;"
      " selection-background-color: #0064ff; selection-color: #ffffff; }"
      "QComboBox, QLineEdit { padding: 2px 8px; }"
      "QAbstractItemView::item { min-height: 24px; }"
      "QAbstractItemView::indicator, QCheckBox::indicator { width: 14px; height: 14px; border: 1px solid #5a606b;"
      " border-radius: 3px; background: #15171c; }"
      "QAbstractItemView::indicator:checked, QCheckBox::indicator:checked { background: #0064ff;"
      " border-color: #4d90ff; }"
      "QComboBox:hover, QLineEdit:hover { border-color: #ff8200; }"
      // The keyboard focus in the accent colour, wider than the hover line.
      "QComboBox:focus, QLineEdit:focus, QAbstractItemView:focus { border: 2px solid #ff8200; }"
      "QCheckBox::indicator:focus { border: 2px solid #ff8200; }"
      "QComboBox::drop-down { border: none; width: 18px; }"
      "QComboBox QAbstractItemView { background: #15171c; color: #dfe3e8; border: 1px solid #2e333c;"
      " selection-background-color: #0064ff; }"
      "QHeaderView::section { background: #1b1e24; color: #9aa0ab; border: none;"
      " border-bottom: 1px solid #2e333c; padding: 4px; }"
      "QCheckBox, QRadioButton { color: #dfe3e8; }"
      // The selected row in the accent colour, in every list.
      "QAbstractItemView::item:selected { background: #0064ff; color: #ffffff; }"
      // Scroll bars in the skin's dark face: a thin groove, a handle lit on hover.
      "QScrollBar:vertical { background: #15171c; width: 10px; margin: 0; border: none; }"
      "QScrollBar:horizontal { background: #15171c; height: 10px; margin: 0; border: none; }"
      "QScrollBar::handle { background: #3a404b; border-radius: 4px; margin: 1px; }"
      "QScrollBar::handle:vertical { min-height: 24px; }"
      "QScrollBar::handle:horizontal { min-width: 24px; }"
      "QScrollBar::handle:hover { background: #ff8200; }"
      "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; }"
      "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
}

QString SkinMenuStyleSheet() {
  return QStringLiteral(
      "QMenu { background: #15171c; color: #dfe3e8; border: 1px solid #2e333c; padding: 4px 0; }"
      "QMenu::item { padding: 5px 28px 5px 24px; background: transparent; }"
      "QMenu::item:selected { background: #0064ff; color: #ffffff; }"
      "QMenu::item:disabled { color: #5a606b; }"
      "QMenu::separator { height: 1px; background: #2e333c; margin: 4px 8px; }");
}

// Starts from the present palette so that roles other than the two set here keep their colours.
void UseSkinToolTipColours() {
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, QColor(0x15, 0x17, 0x1c));
  palette.setColor(QPalette::ToolTipText, QColor(0xdf, 0xe3, 0xe8));
  QToolTip::setPalette(palette);
}

}  // namespace tarvolin
