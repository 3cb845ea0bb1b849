#pragma once
// The one layout table of our skin: every window with its size, its pictures and
// every control with its layout key, place, look and caption. The generator
// paints the pictures and writes the skin INI files from it; the preview program
// builds the windows from it. Places are logical pixels of the window's client area.
#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvolin::skin {

// How a control looks in the window's pictures.
enum class Look {
  kKey,         // keycap with its legend
  kGKey,        // macro key of the G column
  kTextButton,  // plain button face; the caption is drawn by the button
  kTab,         // tab button face (key editor)
  kIcon,        // small glyph button (close, minimise, help, menu, links, macro list tools)
  kLamp,        // lock lamp: the same in every state
  kFlip,        // flip switch and its indicator
  kPlate,       // version plate: the same in every state
  kReport,      // report-rate step with its number in the picture
  kField,       // recessed area under a text the window writes (a path)
  kWidget,      // a list, combo box or edit that draws itself: nothing painted
  kLabel,       // text drawn by a label over the picture: nothing painted
  kPicture,     // a control showing its own picture file: nothing painted
  kHidden,      // placed but never shown: nothing painted
};

// What a control is in the preview (and in the windows built on the skin).
enum class Kind { kImageButton, kLabel, kCombo, kList, kEdit, kSlider, kPicture, kColourButton, kStatic, kCheck };

struct SkinItem {
  QString key;       // layout key in section BUTTONINFO
  QRect rect;        // place and size
  Look look;
  Kind kind;
  QString legend;    // drawn into the pictures (keycaps, glyph names, numbers)
  QString caption;   // text of the control: "TEXT:KEY", "LIGHT:KEY" (language file) or a fixed text
  QString picture;   // picture file the control shows itself (kPicture, sliders)
  QString tooltip;   // "TEXT:KEY" of the tooltip, if any
};

// BUTTONINFO2: the place in the arrow sheet from which an arrow button takes its picture.
struct ArrowItem {
  QString key;
  QPoint at;
  int direction;  // 0 up, 1 down
  int side;       // 0 left, 1 right
};

enum class SheetRole { kNormal, kOver, kDown, kDisabled, kSelected, kLit, kArrow };

struct SheetFile {
  QString file;
  SheetRole role;
};

struct SkinWindow {
  QString ini;         // "Main.ini"
  QString title;       // "TEXT:KEY" or a fixed text, for the preview's window title
  QSize size;
  QString background;  // SCREEN Main
  QString mask;        // SCREEN Mask
  std::vector<SheetFile> sheets;  // the background is the normal sheet
  std::vector<SkinItem> items;
  std::vector<ArrowItem> arrows;
};

// Main, Composite, Profile, UpdateDlg, Message, AppRules, About, in that order.
const std::vector<SkinWindow>& SkinWindows();
const SkinWindow* FindSkinWindow(const QString& name);  // "Main" or "Main.ini"
const SkinItem* FindItem(const SkinWindow& window, const QString& key);
QString SheetFileOf(const SkinWindow& window, SheetRole role);  // empty when the window has none

// Layout key of a key code: "KEY_%03X" of the table index (scan code, or low
// byte + 0x80 for extended codes).
QString KeyLayoutKey(unsigned keyCode);

// The lighting panel's small pictures, named as the panel asks for them.
struct PanelPicture {
  QString file;
  QSize size;
};
std::vector<PanelPicture> PanelPictures();

}  // namespace tarvolin::skin
