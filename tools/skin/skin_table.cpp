/*
 * Holds the layout of the skin's windows as data: where each item stands, how it looks, what
 * control it is, and which files carry the background, mask and state sheets. One builder per
 * window fills a SkinWindow, using small helpers that fix the look and kind of common items.
 * SkinWindows runs the builders once and keeps the result, and the lookup functions search it by
 * name, key or role. Legends end up painted in the pictures, while captions and tooltips are only
 * carried along as references such as TEXT:PROFILE_OK. Rectangles have to agree with the chrome
 * coordinates fixed in skin_paint.cpp.
 */
#include "skin_table.h"

#include <array>

#include "core/keys/key_code.h"
#include "core/keys/key_table.h"

namespace tarvolin::skin {

namespace {

// ---- Main window -----------------------------------------------------------
// The keyboard view is laid out on a grid of kUnit pixels per key; a keycap is
// kUnit - 4 pixels wide and high. Rows are given as (key code, width in quarter
// units, gap before it in quarter units); the function row sits half a row
// above the others.

constexpr int kUnit = 40;
constexpr int kMainWidth = 1100;
constexpr int kMainHeight = 640;
// The origin of the key grid. The picture of the first cap starts at 128, 88, because Cap leaves 2
// pixels free on every side.
constexpr QPoint kKeysOrigin(126, 86);  // top-left of Esc
// The G keys are 72 wide, so the column ends at 112, left of the divider the painter draws at 116.
constexpr int kGColumnX = 40;

// Left-out values give a one-unit key without a gap: {0x0E, 8} is two units wide and {0x4E, 4, 0,
// 8} two units high. A high key reaches into the row below, which has to leave that column free.
// Code 0 stands for Fn.
struct KeyCell {
  unsigned code;
  int width = 4;  // quarter units
  int gap = 0;    // quarter units before the key
  int height = 4;
};

// Half units let the first row stand apart: the next one starts at y 3, which is 60 pixels down
// instead of 40.
struct KeyRow {
  int y;  // in half units
  int x;  // start, in quarter units
  std::vector<KeyCell> cells;
};

// Built on the first call and kept, so the reference stays valid for later callers.
const std::vector<KeyRow>& KeyRows() {
  // Widths and gaps must keep the blocks aligned: the main block ends at quarter unit 60 in each
  // row, the cursor block lies between 62 and 74, and keypad keys start at 76. In the row at y 7
  // that is 7 + 11 x 4 + 9 = 60, then a gap of 16 to reach 76.
  static const std::vector<KeyRow> rows = {
      // Function row and the three keys above the cursor block.
      {0, 0, {{0x01}, {0x3B, 4, 4}, {0x3C}, {0x3D}, {0x3E}, {0x3F, 4, 2}, {0x40}, {0x41}, {0x42},
              {0x43, 4, 2}, {0x44}, {0x57}, {0x58}, {0x137, 4, 2}, {0x46}, {0x45}}},
      {3, 0, {{0x29}, {0x02}, {0x03}, {0x04}, {0x05}, {0x06}, {0x07}, {0x08}, {0x09}, {0x0A}, {0x0B}, {0x0C},
              {0x0D}, {0x0E, 8}, {0x152, 4, 2}, {0x147}, {0x149}, {0x145, 4, 2}, {0x135}, {0x37}, {0x4A}}},
      {5, 0, {{0x0F, 6}, {0x10}, {0x11}, {0x12}, {0x13}, {0x14}, {0x15}, {0x16}, {0x17}, {0x18}, {0x19}, {0x1A},
              {0x1B}, {0x2B, 6}, {0x153, 4, 2}, {0x14F}, {0x151}, {0x47, 4, 2}, {0x48}, {0x49}, {0x4E, 4, 0, 8}}},
      {7, 0, {{0x3A, 7}, {0x1E}, {0x1F}, {0x20}, {0x21}, {0x22}, {0x23}, {0x24}, {0x25}, {0x26}, {0x27}, {0x28},
              {0x1C, 9}, {0x4B, 4, 16}, {0x4C}, {0x4D}}},
      {9, 0, {{0x2A, 5}, {0x56}, {0x2C}, {0x2D}, {0x2E}, {0x2F}, {0x30}, {0x31}, {0x32}, {0x33}, {0x34}, {0x35},
              {0x36, 11}, {0x148, 4, 6}, {0x4F, 4, 6}, {0x50}, {0x51}, {0x11C, 4, 0, 8}}},
      {11, 0, {{0x1D, 5}, {0x15B, 5}, {0x38, 5}, {0x39, 24}, {0x138}, {0x15C}, {0 /* Fn */}, {0x15D}, {0x11D, 5},
               {0x14B, 4, 2}, {0x150}, {0x14D}, {0x52, 8, 2}, {0x53}}},
  };
  return rows;
}

QString Legend(unsigned code);  // defined below the table

// Multiplies before dividing, so no fraction is lost early. Quarter unit 8 in the first row gives
// x = 126 + 80 + 2 = 208 and a cap of 36 by 36; a width of 5 gives 50 - 4 = 46.
QRect Cap(int quarterX, int halfY, int quarterW, int quarterH) {
  const int x = kKeysOrigin.x() + quarterX * kUnit / 4;
  const int y = kKeysOrigin.y() + halfY * kUnit / 2;
  return QRect(x + 2, y + 2, quarterW * kUnit / 4 - 4, quarterH * kUnit / 4 - 4);
}

// The common base of the helpers below. The strings are taken by value and moved on, so each is
// copied at most once on its way into the item.
SkinItem Item(QString key, QRect rect, Look look, Kind kind, QString legend = {}, QString caption = {},
              QString picture = {}, QString tooltip = {}) {
  return SkinItem{std::move(key), rect, look, kind, std::move(legend), std::move(caption), std::move(picture),
                  std::move(tooltip)};
}

// An image button takes its picture from the sheets at its own rectangle. All buttons of a window
// are painted on the same sheet, so their rectangles must not overlap, even when they are never
// shown together.
SkinItem Button(QString key, QRect rect, Look look, QString legend = {}, QString caption = {}, QString tooltip = {}) {
  return Item(std::move(key), rect, look, Kind::kImageButton, std::move(legend), std::move(caption), {},
              std::move(tooltip));
}

// Labels are not painted into any picture, so they may overlap other items as long as the window
// does not show both.
SkinItem Label(QString key, QRect rect, QString caption = {}) {
  return Item(std::move(key), rect, Look::kLabel, Kind::kLabel, {}, std::move(caption));
}

// The look is kWidget, not kField, so no frame is painted for these controls. An item that needs
// the painted frame has to ask for Look::kField itself.
SkinItem Field(QString key, QRect rect, Kind kind) { return Item(std::move(key), rect, Look::kWidget, kind); }

// The last argument is a file name from PanelPictures, and the rectangle should have that
// picture's size.
SkinItem Picture(QString key, QRect rect, QString picture) {
  return Item(std::move(key), rect, Look::kPicture, Kind::kPicture, {}, {}, std::move(picture));
}

// For controls that must exist in the table but leave no trace in the pictures.
SkinItem Hidden(QString key, QRect rect, Kind kind) { return Item(std::move(key), rect, Look::kHidden, kind); }

void AddKeyboard(std::vector<SkinItem>& items) {
  for (const KeyRow& row : KeyRows()) {
    // A running position in quarter units: each cell adds its gap before it is placed and its
    // width afterwards, so changing one cell moves the rest of its row.
    int x = row.x;
    for (const KeyCell& cell : row.cells) {
      x += cell.gap;
      const QRect r = Cap(x, row.y, cell.width, cell.height);
      // Fn has no code to build a key from, so it gets a fixed name and legend and must not reach
      // KeyLayoutKey.
      if (cell.code == 0) {
        items.push_back(Button("KEY_FN", r, Look::kKey, "Fn"));
      } else {
        items.push_back(Button(KeyLayoutKey(cell.code), r, Look::kKey, Legend(cell.code)));
      }
      x += cell.width;
    }
  }
  // G1..G9 in their own column left of the keys, over the full height of the view.
  for (int g = 0; g < 9; ++g) {
    // Nine keys of 25 pixels at a step of 29 start at y 88 and end at 345, about level with the
    // bottom row of caps, which ends at 344.
    items.push_back(Button(QString("FUNC_G%1").arg(g + 1), QRect(kGColumnX, kKeysOrigin.y() + 2 + g * 29, 72, 25),
                           Look::kGKey, QString("G%1").arg(g + 1)));
  }
  // Lock lamps over the numeric keypad.
  const char* lamps[4][2] = {{"LOCK_NUM", "1"}, {"LOCK_CAPS", "A"}, {"LOCK_SCROLL", "S"}, {"LOCK_AB", "G"}};
  for (int i = 0; i < 4; ++i) {
    // The offset of 760 is 76 quarter units of 10 pixels, the start of the keypad, so each lamp
    // stands over one keypad column. The first row has no keys there.
    items.push_back(Button(lamps[i][0], QRect(kKeysOrigin.x() + 760 + i * 40 + 2, kKeysOrigin.y() + 4, 36, 30),
                           Look::kLamp, lamps[i][1]));
  }
}

void AddMainChrome(std::vector<SkinItem>& items) {
  // The legend picks what the painter draws: "logo" gives the mark and the name, and the others
  // are glyph names. The name starts 32 pixels in, so the item must stay wide enough for it.
  items.push_back(Button("CONTROL_Network", QRect(28, 12, 160, 34), Look::kIcon, "logo"));
  items.push_back(Button("BRAVIK_VER", QRect(196, 20, 64, 20), Look::kPlate, "105"));
  // The icons at the right are 28 wide at a step of 32: 924, 956, 988, 1020 and 1052. The last
  // ends at 1080, 20 pixels from the window's edge.
  items.push_back(Button("BRAVIK_LINK", QRect(924, 15, 28, 28), Look::kIcon, "web"));
  // No social-network buttons in this skin: at (1,1) the window leaves them out.
  items.push_back(Hidden("FACEBOOK_LINK", QRect(1, 1, 1, 1), Kind::kImageButton));
  items.push_back(Hidden("TWITTER_LINK", QRect(1, 1, 1, 1), Kind::kImageButton));
  items.push_back(Button("CONTROL_MENU", QRect(956, 15, 28, 28), Look::kIcon, "menu", {}, "TEXT:MAIN_MENU_PROMPT"));
  items.push_back(Button("CONTROL_HELP", QRect(988, 15, 28, 28), Look::kIcon, "help", {}, "TEXT:MAIN_HELP_PROMPT"));
  items.push_back(
      Button("CONTROL_MINIMIZE", QRect(1020, 15, 28, 28), Look::kIcon, "min", {}, "TEXT:MAIN_MINIMIZE_PROMPT"));
  items.push_back(Button("CONTROL_CLOSE", QRect(1052, 15, 28, 28), Look::kIcon, "close", {}, "TEXT:MAIN_CLOSE_PROMPT"));
}

// The three cards under the keyboard: profiles, lighting, apply.
void AddMainPanel(std::vector<SkinItem>& items) {
  // Profiles card.
  for (int i = 0; i < 3; ++i) {
    // Three columns of 96 pixels with gaps of 6, at 52, 154 and 256; the second row of buttons
    // uses the same columns. The legend is empty because these buttons have a caption, which is
    // not painted.
    items.push_back(Button(QString("FUNC_PROFILE%1").arg(i + 1), QRect(52 + i * 102, 404, 96, 32), Look::kTextButton, {},
                           QString("TEXT:PROFILE_%1").arg(i + 1)));
  }
  items.push_back(Button("FUNC_DEFAULT", QRect(52, 444, 96, 32), Look::kTextButton, {}, "TEXT:PROFILE_DEFAULT"));
  items.push_back(Button("FUNC_MACRO", QRect(154, 444, 96, 32), Look::kTextButton, {}, "TEXT:PROFILE_MACRO"));
  // Here the legend names the folder glyph, and the button has no caption to go with it.
  items.push_back(Button("FUNC_PROFILES", QRect(256, 444, 96, 32), Look::kTextButton, "folder"));
  // The heading spans the four rate buttons below it: its text is centred over them.
  items.push_back(Label("CONTROL_UsbStatic", QRect(52, 488, 298, 18), "LIGHT:Usb"));
  const char* rates[4] = {"125", "250", "500", "1000"};
  const char* reportKeys[4] = {"FUNC_REPORT1", "FUNC_REPORT2", "FUNC_REPORT3", "FUNC_REPORT4"};
  // The legend is the number alone; the painter adds the unit. The four buttons run from 52 to
  // 350, exactly the width of the heading above them.
  for (int i = 0; i < 4; ++i) items.push_back(Button(reportKeys[i], QRect(52 + i * 76, 510, 70, 30), Look::kReport, rates[i]));
  // "ind" makes the painter draw the F or D indicator, depending on the sheet role. Any other
  // legend of this look is printed as text.
  items.push_back(Button("FLIP_0", QRect(52, 560, 28, 30), Look::kFlip, "ind"));
  items.push_back(Button("FLIP_1", QRect(84, 560, 52, 30), Look::kFlip, "F1-F4"));
  items.push_back(Button("FLIP_2", QRect(136, 560, 52, 30), Look::kFlip, "D1-D6"));
  // D1..D6, the key group the switch brings in instead of F1..F4, beside it.
  for (int d = 0; d < 6; ++d)
    items.push_back(Button(QString("FUNC_D%1").arg(d + 1), QRect(196 + d * 26, 560, 23, 30), Look::kKey,
                           QString("D%1").arg(d + 1)));
  // Lies over the last D keys, which does no harm because a hidden item is not painted on the
  // sheets.
  items.push_back(Hidden("FUNC_SWITCH", QRect(300, 562, 48, 28), Kind::kImageButton));
  // Besides placing the control, this rectangle sets the size of the arrow pictures: the painter
  // looks the item up by this key.
  items.push_back(Hidden("LEFT_ARROW", QRect(36, 408, 12, 24), Kind::kImageButton));
  items.push_back(Hidden("RIGHT_ARROW", QRect(352, 408, 12, 24), Kind::kImageButton));

  // Lighting card.
  items.push_back(Label("CONTROL_DengStatic", QRect(394, 402, 108, 22), "LIGHT:Deng"));
  items.push_back(Picture("CONTROL_DengStaPic", QRect(506, 401, 48, 24), "dengup.bmp"));
  items.push_back(Field("CONTROL_XGcombox", QRect(570, 398, 190, 28), Kind::kCombo));
  items.push_back(Label("CONTROL_LightStatic", QRect(394, 440, 108, 20), "LIGHT:Light"));
  // The slider is 254 by 28, the size of slider_channel.png, and its picture is a 28-pixel digit.
  // Brightness uses files 0 to 4 and speed 5 to 9, so the 7.bmp below shows the value 2.
  items.push_back(Item("CONTROL_LightSlider", QRect(506, 436, 254, 28), Look::kPicture, Kind::kSlider, {}, {}, "0.bmp"));
  items.push_back(Label("CONTROL_SpeedStatic", QRect(394, 476, 108, 20), "LIGHT:Speed"));
  items.push_back(Item("CONTROL_SpeedSlider", QRect(506, 472, 254, 28), Look::kPicture, Kind::kSlider, {}, {}, "7.bmp"));
  // Direction choice: the skin keeps the three places of the layout keys in one,
  // so the label and its pictures stay put whatever the effect.
  for (const QString& n : {QString(), QString("2"), QString("3")}) {
    // The empty suffix gives the plain key, then come 2 and 3. The three sets share their
    // rectangles and differ only in their keys.
    items.push_back(Label("CONTROL_BLFXStatic" + n, QRect(394, 512, 108, 20), "LIGHT:FX"));
    items.push_back(Picture("CONTROL_BLFXLStaPic" + n, QRect(506, 508, 36, 28), "leftup.bmp"));
    items.push_back(Picture("CONTROL_BLFXRStaPic" + n, QRect(548, 508, 36, 28), "rightdown.bmp"));
  }
  // Per-key tools: only the user-defined effect shows them, and it shows neither
  // speed nor direction, so they take those rows. All on and all off are commands.
  items.push_back(Label("CONTROL_USERgjStatic", QRect(394, 476, 108, 20), "LIGHT:Tool"));
  // The first tool starts in its pressed form and the second released, so the pictures agree on
  // one choice. Both lie in the row of the speed slider.
  items.push_back(Picture("CONTROL_USERgjStaPic1", QRect(506, 472, 36, 28), "user1down.bmp"));
  items.push_back(Picture("CONTROL_USERgjStaPic2", QRect(548, 472, 36, 28), "user2up.bmp"));
  items.push_back(Field("CONTROL_umCombo", QRect(600, 472, 160, 28), Kind::kCombo));
  // These two are real buttons and so are painted on the sheets, over the place of the direction
  // pictures. Those are separate pictures and not on the sheet, so nothing is drawn twice there.
  items.push_back(Button("CONTROL_LEDsjsStaPic", QRect(506, 508, 124, 30), Look::kTextButton, {}, "LIGHT:LEDOFF"));
  items.push_back(Button("CONTROL_HXsjsStaPic", QRect(636, 508, 124, 30), Look::kTextButton, {}, "LIGHT:DC"));
  // The colours a lighting record holds, in a column at the card's right: colour A
  // to E (A, D and E with their multicolour toggle), the four preset colours, and
  // under the other controls the note that the keyboard decides which one an
  // effect uses.
  items.push_back(Label("CONTROL_ColourHeading", QRect(776, 400, 92, 20), "LIGHT:Colours"));
  struct ColourRow {
    const char* label;
    const char* letter;
    const char* button;
    const char* toggle;  // nullptr: no multicolour toggle
  };
  const ColourRow colourRows[] = {{"CONTROL_FYYSStatic", "LIGHT:ColourA", "CONTROL_FYYSButton", "CONTROL_FYSJSStaPic"},
                                  {"CONTROL_USERjsStatic", "LIGHT:ColourB", "CONTROL_USERjsButton", nullptr},
                                  {"CONTROL_USERysStatic", "LIGHT:ColourC", "CONTROL_USERysButton", nullptr},
                                  {"CONTROL_TSysStatic", "LIGHT:ColourD", "CONTROL_TSysButton", "CONTROL_TSsjsStaPic"},
                                  {"CONTROL_CDysStatic", "LIGHT:ColourE", "CONTROL_CDysButton", "CONTROL_CDsjsStaPic"}};
  // Five rows at a step of 28 start at 426, 454, 482, 510 and 538, and the last ends at 560, above
  // the preset colours at 568.
  int y = 426;
  for (const ColourRow& r : colourRows) {
    items.push_back(Label(r.label, QRect(776, y + 1, 14, 20), r.letter));
    items.push_back(Item(r.button, QRect(792, y, 44, 22), Look::kWidget, Kind::kColourButton));
    // Rows B and C have no toggle, and the null pointer must be skipped here. The toggle is 24
    // high against the button's 22, so it starts one pixel higher to share its middle.
    if (r.toggle) items.push_back(Picture(r.toggle, QRect(842, y - 1, 24, 24), "sjsup.bmp"));
    y += 28;
  }
  const char* presets[4][2] = {{"CONTROL_HONGPIC", "hong.bmp"}, {"CONTROL_HUANGPIC", "huang.bmp"},
                               {"CONTROL_LVPIC", "lv.bmp"}, {"CONTROL_LANPIC", "lan.bmp"}};
  // Four 20-pixel pictures at a step of 24, from 778 to 870, inside the card's right edge at 876.
  for (int i = 0; i < 4; ++i) items.push_back(Picture(presets[i][0], QRect(778 + i * 24, 568, 20, 20), presets[i][1]));
  items.push_back(Label("CONTROL_ColourNote", QRect(394, 590, 470, 20), "LIGHT:ColourNote"));
  // The record's other fields have controls too, placed inside the card, never shown.
  const char* hiddenLabels[] = {"CONTROL_LEDsjsStatic", "CONTROL_HXsjsStatic", "CONTROL_FYSJSStatic",
                                "CONTROL_FYCFStatic",   "CONTROL_FYdjcfStatic", "CONTROL_FYggcfStatc",
                                "CONTROL_HXysStatic",   "CONTROL_JTysStatic",   "CONTROL_TSsjsStatic",
                                "CONTROL_CDsjsStatic"};
  int row = 0;
  // The remainder wraps the column after eight labels. The eighth ends at 580 + 20 = 600; a ninth
  // in the same column would end at 626, past the card's bottom at 624. Overlaps do not matter for
  // hidden items.
  for (const char* key : hiddenLabels) items.push_back(Hidden(key, QRect(776, 398 + (row++ % 8) * 26, 60, 20), Kind::kLabel));
  row = 0;
  for (const char* key : {"CONTROL_HXysButton", "CONTROL_JTysButton"})
    items.push_back(Hidden(key, QRect(800, 398 + (row++) * 26, 60, 22), Kind::kColourButton));
  row = 0;
  for (const char* key : {"CONTROL_FYdjcfStaPic", "CONTROL_FYggcfStaPic"})
    items.push_back(Hidden(key, QRect(842, 398 + (row++) * 26, 24, 24), Kind::kPicture));

  // Apply card.
  // Apply card: the three buttons stacked in the middle, the progress bar under them.
  items.push_back(Button("CONTROL2_APPLY", QRect(906, 428, 142, 44), Look::kTextButton, {}, "TEXT:PROFILE_APPLY",
                         "TEXT:MAIN_APPLY_PROMPT"));
  items.push_back(Button("CONTROL_OK", QRect(906, 480, 142, 34), Look::kTextButton, {}, "TEXT:PROFILE_OK"));
  items.push_back(Button("CONTROL_CANCEL", QRect(906, 522, 142, 34), Look::kTextButton, {}, "TEXT:PROFILE_CANCLE"));
  // The rectangle has the size of the jdt pictures, 142 by 10, and the bar is as wide as the
  // buttons above it.
  items.push_back(Item("CONTROL_JDTStatic", QRect(906, 568, 142, 10), Look::kPicture, Kind::kPicture, {}, {}, "jdt4.bmp"));
}

// The only window with an arrow sheet and arrow entries. It also has a lit sheet, which the others
// lack.
SkinWindow MainWindow() {
  SkinWindow w;
  w.ini = "Main.ini";
  w.title = "TEXT:MAIN_CAPTION";
  w.size = QSize(kMainWidth, kMainHeight);
  w.background = "main_bg.jpg";
  w.mask = "main_mask.bmp";
  w.sheets = {{"main_normal.jpg", SheetRole::kNormal},   {"main_over.jpg", SheetRole::kOver},
              {"main_down.jpg", SheetRole::kDown},       {"main_disable.jpg", SheetRole::kDisabled},
              {"main_color0.jpg", SheetRole::kSelected}, {"main_color1.jpg", SheetRole::kLit},
              {"Arrow.jpg", SheetRole::kArrow}};
  // The order of these calls is the order in which the painter draws the items, and FindItem
  // returns the first match, so keys should stay unique across all three groups.
  AddMainChrome(w.items);
  AddKeyboard(w.items);
  AddMainPanel(w.items);
  // Arrow pictures: two columns (left, right) of up and down arrows, three sizes.
  const char* names[2][2] = {{"UP_ARROW_LEFT", "UP_ARROW_RIGHT"}, {"DOWN_ARROW_LEFT", "DOWN_ARROW_RIGHT"}};
  for (int dir = 0; dir < 2; ++dir)
    for (int side = 0; side < 2; ++side)
      for (int n = 1; n <= 3; ++n)
        w.arrows.push_back({QString("%1%2").arg(names[dir][side]).arg(n),
                            QPoint(11 + (side * 2 + dir) * 20, 11 + (n - 1) * 32), dir, side});
  return w;
}

// ---- Key editor ------------------------------------------------------------

SkinWindow CompositeWindow() {
  // The pages of all four tabs are in one list and share the area under the tabs. Labels and
  // fields of different pages overlap freely, but their buttons stand on common sheets and need
  // places of their own, so check the other pages before moving one.
  SkinWindow w;
  w.ini = "Composite.ini";
  w.title = "TEXT:KEY_SETTING_TISHI";
  w.size = QSize(560, 430);
  w.background = "Composite_bg.jpg";
  w.mask = "Composite_mask.bmp";
  w.sheets = {{"Composite_normal.jpg", SheetRole::kNormal}, {"Composite_over.jpg", SheetRole::kOver},
              {"Composite_down.jpg", SheetRole::kDown},     {"Composite_disable.jpg", SheetRole::kDisabled},
              {"Composite_select.jpg", SheetRole::kSelected}};
  auto& it = w.items;
  // With the legend "key" this plate is drawn as a keycap mark; any other legend would give the
  // version plate.
  it.push_back(Button("CONTROL_TITLE", QRect(16, 12, 30, 30), Look::kPlate, "key"));
  it.push_back(Label("KEY_SETTING", QRect(54, 16, 400, 22), "TEXT:KEY_SETTING_TISHI"));
  it.push_back(Button("CONTROL_MASK", QRect(516, 14, 28, 28), Look::kIcon, "close"));
  const char* tabs[4][2] = {{"CONTROL_KEY", "TEXT:SINGLE_KEY"}, {"CONTROL_MACRO", "TEXT:MACRO_SETTING"},
                            {"CONTROL_MEDIA", "TEXT:MULTI_MEDIA"}, {"CONTROL_FUNCTION", "TEXT:FUNCTION_KEY"}};
  // Four tabs of 126 pixels at a step of 130, from 20 to 536. The chosen one takes its picture
  // from the selected sheet, where the painter adds the accent bar.
  for (int i = 0; i < 4; ++i) it.push_back(Button(tabs[i][0], QRect(20 + i * 130, 56, 126, 32), Look::kTab, {}, tabs[i][1]));
  // Single-key tab: the key taken by capture or found by name, a mouse function,
  // the key's own function or none.
  it.push_back(Label("TISHI_SINGLE_STATIC", QRect(36, 104, 490, 20), "TEXT:SINGLE_STATIC"));
  it.push_back(Field("FUNC_KEY_RADIO_KB", QRect(36, 134, 18, 18), Kind::kCheck));
  it.push_back(Label("FUNC_KEY_RADIO_KB_STATIC", QRect(62, 133, 260, 20), "TEXT:IDS_MACRO_KB_KEY"));
  it.push_back(Field("FUNC_KEY_INPUT", QRect(36, 158, 180, 28), Kind::kEdit));
  // This button and the two after it end at y 186 and x 440. That keeps them clear of the macro
  // page's buttons, which end at y 154 above them and start at x 466 beside them.
  it.push_back(Button("FUNC_KEY_CAPTURE", QRect(222, 158, 150, 28), Look::kTextButton, {}, "TEXT:KEY_CAPTURE",
                      "TEXT:KEY_CAPTURE_TIP"));
  it.push_back(Button("CONTROL_CLEAR", QRect(378, 158, 28, 28), Look::kIcon, "close", {}, "TEXT:COMPOSITE_PROMPT_CLEAR"));
  it.push_back(Button("CONTROL_OSK", QRect(412, 158, 28, 28), Look::kIcon, "osk", {}, "TEXT:COMPOSITE_PROMPT_OSK"));
  it.push_back(Field("FUNC_KEY_FIND", QRect(36, 192, 336, 28), Kind::kEdit));
  it.push_back(Field("FUNC_KEY_RADIO_MOU", QRect(36, 232, 18, 18), Kind::kCheck));
  it.push_back(Label("FUNC_KEY_RADIO_MOU_STATIC", QRect(62, 231, 260, 20), "TEXT:IDS_MACRO_MOU_KEY"));
  it.push_back(Field("FUNC_KEY_COMBO_MOU", QRect(36, 256, 180, 28), Kind::kCombo));
  it.push_back(Field("FUNC_MOUSE_FIND", QRect(222, 256, 150, 28), Kind::kEdit));
  it.push_back(Field("FUNC_KEY_RADIO_DEFAULT", QRect(36, 298, 18, 18), Kind::kCheck));
  it.push_back(Label("FUNC_KEY_RADIO_DEFAULT_STATIC", QRect(62, 297, 460, 20), "TEXT:KEY_DEFAULT_OPTION"));
  it.push_back(Field("FUNC_KEY_RADIO_DISABLED", QRect(36, 328, 18, 18), Kind::kCheck));
  it.push_back(Label("FUNC_KEY_RADIO_DISABLED_STATIC", QRect(62, 327, 460, 20), "TEXT:KEY_DISABLED_OPTION"));
  // Macro tab.
  it.push_back(Label("MARCO_NAME_SETTING", QRect(36, 104, 260, 20), "TEXT:MACRO_NAME_SETTING"));
  it.push_back(Field("FUNC_MACRO_LIST", QRect(36, 126, 288, 28), Kind::kCombo));
  it.push_back(Button("FUNC_MACRO_ADD", QRect(330, 126, 28, 28), Look::kIcon, "plus"));
  it.push_back(Button("FUNC_MACRO_DELETE", QRect(362, 126, 28, 28), Look::kIcon, "minus"));
  it.push_back(Field("FUNC_MACRO_FIND", QRect(398, 126, 146, 28), Kind::kEdit));
  // Ends at x 456, 10 pixels before the column of tool buttons.
  it.push_back(Field("FUNC_MACRO_LIST2", QRect(36, 162, 420, 158), Kind::kList));
  const char* tools[6][3] = {{"FUNC_MACRO_UP_TOP", "top", "TEXT:A_TOP"},      {"FUNC_MACRO_UP", "up", "TEXT:A_UP"},
                             {"FUNC_MACRO_DOWN", "down", "TEXT:A_DOWN"},       {"FUNC_MACRO_DOWN_BOTTOM", "bottom", "TEXT:A_BOTTOM"},
                             {"FUNC_MACRO_DELETE2", "close", "TEXT:A_DELETE"}, {"FUNC_MACRO_CLEAR", "clear", "TEXT:A_CLEAR"}};
  // Fills four rows and then a second column: entry 3 lands at 466, 264, entry 4 at 502, 162 and
  // entry 5 at 502, 196.
  for (int i = 0; i < 6; ++i) {
    it.push_back(Button(tools[i][0], QRect(466 + (i / 4) * 36, 162 + (i % 4) * 34, 30, 30), Look::kIcon, tools[i][1], {},
                        tools[i][2]));
  }
  it.push_back(Button("FUNC_MACRO_RECORD", QRect(36, 330, 112, 30), Look::kTextButton, {}, "TEXT:A_RECORD"));
  it.push_back(Field("FUNC_MACRO_RECORD_DELAY", QRect(160, 336, 18, 18), Kind::kCheck));
  it.push_back(Label("FUNC_MACRO_RECORD_DELAY2", QRect(184, 335, 150, 20), "TEXT:RECORD_DELAY"));
  it.push_back(Label("FUNC_MACRO_CYCLES_PROMPT", QRect(340, 335, 96, 20), "TEXT:MACRO_CYCLES"));
  it.push_back(Field("FUNC_MACRO_CYCLES", QRect(440, 331, 56, 28), Kind::kEdit));
  // Media and function tabs.
  it.push_back(Label("MEDIA_SETTING_TISHI", QRect(36, 108, 300, 20), "TEXT:MEDIA_EDIT_TISHI"));
  it.push_back(Field("FUNC_MEDIA_SELECT", QRect(36, 134, 300, 28), Kind::kCombo));
  it.push_back(Field("FUNC_MEDIA_FIND", QRect(344, 134, 200, 28), Kind::kEdit));
  it.push_back(Label("FUNCTION_KEY_SETTING_TISHI", QRect(36, 108, 300, 20), "TEXT:FUNCTION_TISHI"));
  it.push_back(Field("FUNC_FUNCTION_SELECT", QRect(36, 134, 300, 28), Kind::kCombo));
  it.push_back(Field("FUNC_FUNCTION_FIND", QRect(344, 134, 200, 28), Kind::kEdit));
  // These three stand below the card, which ends at 372, and serve all the tab pages.
  it.push_back(Button("CONTROL2_APPLY", QRect(228, 384, 100, 32), Look::kTextButton, {}, "TEXT:PROFILE_APPLY"));
  it.push_back(Button("CONTROL_OK", QRect(336, 384, 100, 32), Look::kTextButton, {}, "TEXT:MACRO_OK"));
  it.push_back(Button("CONTROL_CANCEL", QRect(444, 384, 100, 32), Look::kTextButton, {}, "TEXT:MACRO_CANCLE"));
  return w;
}

// ---- Profile manager -------------------------------------------------------

SkinWindow ProfileWindow() {
  // The name in ini is more than a label: FindSkinWindow searches by it, and the painter compares
  // it to choose the chrome.
  SkinWindow w;
  w.ini = "Profile.ini";
  w.title = "TEXT:PROFILE_DLG_TITLE";
  w.size = QSize(520, 320);
  w.background = "Profile_bg.jpg";
  w.mask = "Profile_mask.bmp";
  w.sheets = {{"Profile_normal.jpg", SheetRole::kNormal},
              {"Profile_over.jpg", SheetRole::kOver},
              {"Profile_down.jpg", SheetRole::kDown},
              {"Profile_disable.jpg", SheetRole::kDisabled}};
  auto& it = w.items;
  it.push_back(Field("PROGRAM_LIST", QRect(20, 54, 480, 200), Kind::kList));
  // Stands in the title area, to the right of the brand text, whose box ends at x 346, and ends at
  // 42, above the accent line at 46.
  it.push_back(Button("FUNC_APP_RULES", QRect(370, 14, 130, 28), Look::kTextButton, {}, "TEXT:APP_RULES_OPEN"));
  // Three buttons of 84 and three of 64 pixels, with a wider gap between the groups; the row spans
  // 20 to 500 like the list above it.
  it.push_back(Button("FUNC_ADD", QRect(20, 270, 84, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_ADD"));
  it.push_back(Button("FUNC_LOAD", QRect(110, 270, 84, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_LOAD"));
  it.push_back(Button("FUNC_DELETE", QRect(200, 270, 84, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_DELETE"));
  it.push_back(Button("CONTROL_OK", QRect(300, 270, 64, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_OK"));
  it.push_back(Button("CONTROL_CANCEL", QRect(368, 270, 64, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_CANCEL"));
  it.push_back(Button("CONTROL2_APPLY", QRect(436, 270, 64, 32), Look::kTextButton, {}, "TEXT:PROFILE_DLG_APPLY"));
  return w;
}

// ---- Application profiles ----------------------------------------------------

// The rules that switch the hardware profile with the focused application: the
// list, a line to add a rule, the default profile, the switches and the line
// that names the focus watcher.
SkinWindow AppRulesWindow() {
  SkinWindow w;
  w.ini = "AppRules.ini";
  w.title = "TEXT:APP_RULES_TITLE";
  w.size = QSize(520, 420);
  w.background = "AppRules_bg.jpg";
  w.mask = "AppRules_mask.bmp";
  w.sheets = {{"AppRules_normal.jpg", SheetRole::kNormal},
              {"AppRules_over.jpg", SheetRole::kOver},
              {"AppRules_down.jpg", SheetRole::kDown},
              {"AppRules_disable.jpg", SheetRole::kDisabled}};
  auto& it = w.items;
  // Starts at 200 because the painter writes the brand at the left of this title area, from x 46.
  it.push_back(Label("RULE_TITLE", QRect(200, 10, 300, 26), "TEXT:APP_RULES_TITLE"));
  it.push_back(Field("RULE_LIST", QRect(20, 54, 480, 150), Kind::kList));
  it.push_back(Field("RULE_APP", QRect(20, 214, 250, 28), Kind::kCombo));
  it.push_back(Field("RULE_PROFILE", QRect(278, 214, 112, 28), Kind::kCombo));
  // The button is 4 pixels higher than the two boxes beside it and starts 2 above them, so all
  // three share the middle line at 228. The next row does the same at 268.
  it.push_back(Button("FUNC_ADD", QRect(398, 212, 102, 32), Look::kTextButton, {}, "TEXT:APP_RULES_ADD"));
  it.push_back(Button("FUNC_DELETE", QRect(398, 252, 102, 32), Look::kTextButton, {}, "TEXT:APP_RULES_REMOVE"));
  it.push_back(Label("RULE_DEFAULT_TEXT", QRect(20, 254, 250, 28), "TEXT:APP_RULES_DEFAULT"));
  it.push_back(Field("RULE_DEFAULT", QRect(278, 254, 112, 28), Kind::kCombo));
  it.push_back(Field("RULE_ON", QRect(20, 292, 370, 24), Kind::kCheck));
  it.push_back(Field("RULE_NOTICE", QRect(20, 318, 370, 24), Kind::kCheck));
  // Tall enough for several lines, and it ends at 404, level with the bottom of the close button.
  it.push_back(Label("RULE_STATUS", QRect(20, 348, 370, 56), "TEXT:APP_RULES_WATCHING"));
  it.push_back(Button("CONTROL_OK", QRect(398, 372, 102, 32), Look::kTextButton, {}, "TEXT:APP_RULES_CLOSE"));
  return w;
}

// ---- Firmware update -------------------------------------------------------

SkinWindow UpdateWindow() {
  SkinWindow w;
  w.ini = "UpdateDlg.ini";
  w.title = "TEXT:UPDATE_DLG_TITLE";
  w.size = QSize(440, 200);
  w.background = "update_bg.jpg";
  w.mask = "update_mask.bmp";
  // There are only two sheets here, so SheetFileOf gives an empty string for the other roles, and
  // callers must expect that.
  w.sheets = {{"update_normal.jpg", SheetRole::kNormal}, {"update_over.jpg", SheetRole::kOver}};
  auto& it = w.items;
  // The only item with Look::kField. Its frame is painted into the background too, where no other
  // item appears.
  it.push_back(Item("CONTROL_UPStatic", QRect(20, 62, 306, 28), Look::kField, Kind::kStatic));
  // Lies under the explaining text, so showing it would need another place for one of the two.
  it.push_back(Hidden("CONTROL_UPCombox", QRect(20, 98, 306, 28), Kind::kCombo));
  it.push_back(Label("CONTROL_UPText", QRect(20, 94, 400, 44), "TEXT:UPDATE_DLG_EXPLAIN"));
  it.push_back(Button("CONTROL_OPENButton", QRect(334, 60, 86, 32), Look::kTextButton, {}, "TEXT:UPDATE_DLG_OPEN"));
  it.push_back(Button("CONTROL_UPButton", QRect(20, 144, 124, 36), Look::kTextButton, {}, "TEXT:UPDATE_DLG_UPDATE"));
  it.push_back(Button("CONTROL_BACKUPButton", QRect(158, 144, 124, 36), Look::kTextButton, {}, "TEXT:UPDATE_DLG_BACKUP"));
  it.push_back(Button("CONTROL_CUPButton", QRect(296, 144, 124, 36), Look::kTextButton, {}, "TEXT:UPDATE_DLG_CANCEL"));
  return w;
}

// ---- Message box -------------------------------------------------------------

// The questions and messages of every window: a title, the text, and OK alone,
// Yes and No (OK stands where No does), or Apply, Discard and Cancel (Apply left
// of Yes, Discard where Yes is, Cancel where No is).
SkinWindow MessageWindow() {
  SkinWindow w;
  w.ini = "Message.ini";
  w.title = "TEXT:MAIN_CAPTION";
  w.size = QSize(460, 230);
  w.background = "Message_bg.jpg";
  w.mask = "Message_mask.bmp";
  // No disabled or selected sheet: buttons in this window have pictures for normal, hover and
  // pressed only.
  w.sheets = {{"Message_normal.jpg", SheetRole::kNormal}, {"Message_over.jpg", SheetRole::kOver},
              {"Message_down.jpg", SheetRole::kDown}};
  auto& it = w.items;
  // Takes the place of the brand text, which the painter leaves out for Message.ini and About.ini.
  // Renaming either file without changing that test would print both on top of each other.
  it.push_back(Label("MESSAGE_TITLE", QRect(46, 10, 394, 26), "TEXT:MAIN_CAPTION"));
  it.push_back(Label("MESSAGE_TEXT", QRect(24, 58, 412, 110), "TEXT:MAIN_NO_DEVICE_PROMPT"));
  // Three buttons of 100 pixels at a step of 108, ending at 436, the right edge of the text above.
  it.push_back(Button("CONTROL_APPLY", QRect(120, 182, 100, 32), Look::kTextButton, {}, "TEXT:MSGBOX_APPLY"));
  it.push_back(Button("CONTROL_YES", QRect(228, 182, 100, 32), Look::kTextButton, {}, "TEXT:MSGBOX_YES"));
  it.push_back(Button("CONTROL_NO", QRect(336, 182, 100, 32), Look::kTextButton, {}, "TEXT:MSGBOX_NO"));
  return w;
}

// ---- About box ---------------------------------------------------------------

// The program's name and purpose, its version, copyright and licence, and the
// homepage and the help as buttons (not addresses to copy).
SkinWindow AboutWindow() {
  SkinWindow w;
  w.ini = "About.ini";
  w.title = "TEXT:LANG_ABOUT_TITLE";
  w.size = QSize(460, 256);
  w.background = "About_bg.jpg";
  w.mask = "About_mask.bmp";
  w.sheets = {{"About_normal.jpg", SheetRole::kNormal}, {"About_over.jpg", SheetRole::kOver},
              {"About_down.jpg", SheetRole::kDown}};
  // The lines of text start at 52, below the accent line, and the last ends at 190, 16 pixels
  // above the buttons.
  auto& it = w.items;
  it.push_back(Label("ABOUT_TITLE", QRect(46, 10, 394, 26), "TEXT:LANG_ABOUT_TITLE"));
  it.push_back(Label("ABOUT_TEXT", QRect(24, 52, 412, 48), "TEXT:GUANYU_JIESHAO"));
  it.push_back(Label("ABOUT_VERSION", QRect(24, 102, 412, 22), "TEXT:ABOUT_VERSION"));
  it.push_back(Label("ABOUT_COPYRIGHT", QRect(24, 126, 412, 40), "TEXT:GUANYU_BANQUAN"));
  it.push_back(Label("ABOUT_LICENCE", QRect(24, 168, 412, 22), "TEXT:ABOUT_LICENCE"));
  it.push_back(Button("CONTROL_HOMEPAGE", QRect(24, 206, 120, 32), Look::kTextButton, {}, "TEXT:ABOUT_HOMEPAGE"));
  it.push_back(Button("CONTROL_HELP", QRect(152, 206, 120, 32), Look::kTextButton, {}, "TEXT:ABOUT_HELP"));
  it.push_back(Button("CONTROL_OK", QRect(336, 206, 100, 32), Look::kTextButton, {}, "TEXT:LANG_ABOUT_OK"));
  return w;
}

// Short legends for the keycaps; every other key shows its reference name.
QString Legend(unsigned code) {
  struct Short {
    unsigned code;
    const char* text;
  };
  // Searched before the reference names, so an entry wins even when its text is empty: key 0x39
  // gets a blank cap. The longer entries stand on wide caps or are shrunk by the painter to fit.
  static const Short shorts[] = {
      {0x137, "PrtSc"}, {0x46, "ScrLk"},  {0x152, "Ins"},   {0x153, "Del"},   {0x149, "PgUp"},  {0x151, "PgDn"},
      {0x145, "Num"},   {0x39, ""},       {0x36, "Shift"},  {0x11D, "Ctrl"},  {0x138, "Alt"},   {0x15C, "Win"},
      {0x11C, "Enter"}, {0x3A, "Caps Lock"}, {0x56, "\\"},
  };
  for (const auto& s : shorts)
    if (s.code == code) return QString::fromUtf8(s.text);
  // The length is passed along with the pointer, so the name need not end in a zero byte.
  QString name = QString::fromUtf8(KeyInfoOf(KeyCode(code)).englishName.data(),
                                   qsizetype(KeyInfoOf(KeyCode(code)).englishName.size()));
  // A cap has little room, so the four characters of this prefix are dropped: a name like "Num 5"
  // would show as "5".
  if (name.startsWith("Num ")) name = name.mid(4);
  return name;
}

}  // namespace

// Writes the key's row number as at least three uppercase hex digits, padded with zeros: a row of
// 0x1d gives KEY_01D. The width is a minimum, so a longer number is not cut.
QString KeyLayoutKey(unsigned keyCode) {
  return "KEY_" + QString("%1").arg(KeyRowOf(KeyCode(keyCode)), 3, 16, QChar('0')).toUpper();
}

// Built on the first call and never changed afterwards, so references and pointers into it stay
// valid while the program runs.
const std::vector<SkinWindow>& SkinWindows() {
  static const std::vector<SkinWindow> windows = {MainWindow(),   CompositeWindow(), ProfileWindow(),
                                                   UpdateWindow(), MessageWindow(),   AppRulesWindow(),
                                                   AboutWindow()};
  return windows;
}

// Accepts the file name with or without its ending, in any letter case: "Main.ini" and "main" find
// the same window. The chop of 4 relies on each ini name ending in ".ini". Returns null when
// nothing matches.
const SkinWindow* FindSkinWindow(const QString& name) {
  for (const auto& w : SkinWindows())
    if (w.ini.compare(name, Qt::CaseInsensitive) == 0 || w.ini.chopped(4).compare(name, Qt::CaseInsensitive) == 0)
      return &w;
  return nullptr;
}

// The key must match exactly, including case. Keys such as CONTROL_OK occur in several windows, so
// the search is always within one. The pointer lives only as long as the window passed in; null
// means no such item.
const SkinItem* FindItem(const SkinWindow& window, const QString& key) {
  for (const auto& item : window.items)
    if (item.key == key) return &item;
  return nullptr;
}

// An empty result means the window has no sheet for that role.
QString SheetFileOf(const SkinWindow& window, SheetRole role) {
  for (const auto& s : window.sheets)
    if (s.role == role) return s.file;
  return {};
}

// Makes a new list on each call. PaintPanelPicture reads the picture's meaning from these names,
// so a new name needs a branch there; otherwise it gets a plain button face with no glyph.
std::vector<PanelPicture> PanelPictures() {
  std::vector<PanelPicture> pics;
  pics.push_back({"dengup.bmp", {48, 24}});
  pics.push_back({"dengdown.bmp", {48, 24}});
  // Ten pictures for two sliders of five values each; the painter numbers the second five from 0
  // again.
  for (int n = 0; n <= 9; ++n) pics.push_back({QString("%1.bmp").arg(n), {28, 28}});
  for (const char* base : {"kuosan", "julong"}) {
    // The released form has no ending here, unlike the arrows below, and the painter treats a name
    // without one as released.
    pics.push_back({QString("%1.bmp").arg(base), {36, 28}});
    pics.push_back({QString("%1down.bmp").arg(base), {36, 28}});
  }
  for (const char* dir : {"up", "down", "left", "right"}) {
    // Gives names such as "upup" and "downdown", where the first part is the direction and the
    // second the state.
    pics.push_back({QString("%1up.bmp").arg(dir), {36, 28}});
    pics.push_back({QString("%1down.bmp").arg(dir), {36, 28}});
  }
  for (const char* tool : {"user1", "user2"}) {
    pics.push_back({QString("%1up.bmp").arg(tool), {36, 28}});
    pics.push_back({QString("%1down.bmp").arg(tool), {36, 28}});
  }
  pics.push_back({"sjsup.bmp", {24, 24}});
  pics.push_back({"sjsdown.bmp", {24, 24}});
  for (const char* colour : {"hong", "huang", "lv", "lan"}) {
    pics.push_back({QString("%1.bmp").arg(colour), {20, 20}});
    pics.push_back({QString("%1ok.bmp").arg(colour), {20, 20}});
  }
  // The painter counts these steps from 1, where the light stands at the left end; a step of 0
  // would place it outside the bar.
  for (int n = 1; n <= 10; ++n) pics.push_back({QString("jdt%1.bmp").arg(n), {142, 10}});
  pics.push_back({"slider_channel.png", {254, 28}});
  // The painter's coordinates for these icons are fixed for 64 by 64, so another size would need
  // new ones there.
  for (const char* icon : {"icon128.png", "icon141.png", "icon142.png"}) pics.push_back({icon, {64, 64}});
  return pics;
}

}  // namespace tarvolin::skin
