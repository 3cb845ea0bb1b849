/*
 * Draws a button split into a swatch of the effective colour and an arrow part, and on a click
 * runs a menu with the palette and the full picker. The palette is built once with the button,
 * while the menu is built afresh for each click and lives only as long as that call. Picks from
 * the menu go through Choose, which stores the colour, repaints and emits ColorChosen; the two
 * setters repaint without a signal. An invalid colour stands for the automatic one throughout.
 */
#include "widgets/skin_color_btn.h"

#include <QColorDialog>
#include <QGridLayout>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "widgets/skin_style.h"

namespace tarvolin {

namespace {

constexpr int kColumns = 10;

// The palette and the full picker in the skin's dark face.
QString PickerStyleSheet() {
  return SkinControlStyleSheet() +
         QStringLiteral("QMenu, QColorDialog { background: #1b1e24; color: #dfe3e8; border: 1px solid #2e333c; }"
                        "QLabel { color: #c9ced6; }"
                        "QToolButton, QPushButton { background: #2a2e36; color: #dfe3e8; border: 1px solid #3a404b;"
                        " border-radius: 4px; padding: 4px 10px; }"
                        "QToolButton:hover, QPushButton:hover { border-color: #ff8200; }"
                        "QSpinBox { background: #0f1115; color: #dfe3e8; border: 1px solid #2e333c; }");
}
const QColor kArrowPartColour(148, 146, 139);

// Ten hues in four shades: dark, full, light, pale; the first column is greys.
std::vector<QColor> BuildPalette() {
  std::vector<QColor> colours;
  const int lightness[4] = {64, 128, 176, 224};
  for (int row = 0; row < 4; ++row) {
    // The grey column replaces the outer shades by pure black (0) and white (255); the middle rows
    // keep 128 and 176.
    colours.push_back(QColor::fromHsl(0, 0, row == 0 ? 0 : (row == 3 ? 255 : lightness[row])));
    // Nine hues, 0 to 320 in steps of 40, plus the grey fill exactly kColumns entries a row. PopUp
    // relies on this: index 13 lands in row 1, column 3, which is hue 80.
    for (int hue = 0; hue < kColumns - 1; ++hue) colours.push_back(QColor::fromHsl(hue * 40, 255, lightness[row]));
  }
  return colours;
}

}  // namespace

CSkinColorBtn::CSkinColorBtn(QWidget* parent) : QPushButton(parent), palette_(BuildPalette()) {
  connect(this, &QPushButton::clicked, this, &CSkinColorBtn::PopUp);
}

void CSkinColorBtn::SetColor(const QColor& colour) {
  colour_ = colour;
  update();
}

void CSkinColorBtn::SetAutomaticColor(const QColor& colour) {
  automatic_ = colour;
  update();
}

void CSkinColorBtn::Choose(const QColor& colour) {
  // Stored before the signal, so a slot that asks for Color() already gets the new choice.
  colour_ = colour;
  update();
  emit ColorChosen(colour);
}

void CSkinColorBtn::PopUp() {
  QMenu menu(this);
  menu.setStyleSheet(PickerStyleSheet());
  auto* panel = new QWidget(&menu);
  auto* box = new QVBoxLayout(panel);
  auto* automatic = new QToolButton(panel);
  automatic->setText(automaticText_);
  box->addWidget(automatic);
  auto* grid = new QGridLayout;
  grid->setSpacing(2);
  for (std::size_t i = 0; i < palette_.size(); ++i) {
    auto* swatch = new QToolButton(panel);
    swatch->setFixedSize(16, 16);
    swatch->setStyleSheet(QStringLiteral("background:%1;border:1px solid #555;").arg(palette_[i].name()));
    const QColor colour = palette_[i];
    // The colour is captured by value because the loop's variable is gone when the click comes.
    // The menu is closed by hand, as a click on a button inside the panel does not trigger the
    // menu's own action.
    connect(swatch, &QToolButton::clicked, &menu, [this, &menu, colour] {
      menu.close();
      Choose(colour);
    });
    grid->addWidget(swatch, int(i) / kColumns, int(i) % kColumns);
  }
  box->addLayout(grid);
  auto* other = new QToolButton(panel);
  other->setText(otherText_);
  box->addWidget(other);
  connect(automatic, &QToolButton::clicked, &menu, [this, &menu] {
    menu.close();
    Choose(QColor());
  });
  connect(other, &QToolButton::clicked, &menu, [this, &menu] {
    menu.close();
    // Qt's own picker (never the desktop's), so it wears the skin like the palette.
    QColorDialog dialog(EffectiveColor(), this);
    dialog.setOptions(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(otherText_);
    dialog.setStyleSheet(PickerStyleSheet());
    if (dialog.exec() == QDialog::Accepted && dialog.selectedColor().isValid()) Choose(dialog.selectedColor());
  });
  auto* action = new QWidgetAction(&menu);
  action->setDefaultWidget(panel);
  menu.addAction(action);
  menu.exec(mapToGlobal(QPoint(0, height())));
  update();
}

void CSkinColorBtn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect r = rect();
  const QColor shadow = palette().color(QPalette::Shadow);
  // Swatch: the left half of the button, outlined in the shadow colour.
  QRect swatch = r;
  // The two parts overlap: at width 60 the swatch reaches to x 35 and the arrow part begins at 33.
  // The arrow part is painted later and covers the shared strip, so the order matters.
  swatch.setRight(r.width() / 2 + 5);
  p.setPen(shadow);
  p.setBrush(Qt::NoBrush);
  p.drawRect(swatch.adjusted(0, 0, -1, -1));
  // A disabled button, or one without a valid colour, shows just the outline.
  if (EffectiveColor().isValid() && isEnabled()) p.fillRect(swatch.adjusted(1, 1, -1, -1), EffectiveColor());
  // Arrow part on the right, with a small black triangle.
  QRect arrow = r;
  arrow.setLeft(r.width() / 2 + r.left() + 3);
  p.setPen(shadow);
  p.setBrush(kArrowPartColour);
  p.drawRect(arrow.adjusted(0, 0, -1, -1));
  const int m = r.height() / 2;
  const QPoint tri[3] = {{r.right() - 11, m - 2}, {r.right() - 5, m - 2}, {r.right() - 8, m + 1}};
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  p.drawPolygon(tri, 3);
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = r.adjusted(3, 3, -3, -3);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
  }
}

}  // namespace tarvolin
