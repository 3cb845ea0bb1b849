// tarvolin-skin-preview: opens one skin window as the toolkit builds it, with
// every control of its skin INI file, so the skin can be looked at (and
// photographed) before the real windows exist.
//
//   tarvolin-skin-preview [--skins DIR] [--lang 0|1] [--select KEY,...] [--hover KEY]
//                         [--down KEY] [--disable KEY,...] [--lit KEY,...] [--tab key|macro|media|function]
//                         [--panel direction|user|closed] [--grab FILE] [--quit-after MS] WINDOW
// WINDOW is Main, Composite, Profile or UpdateDlg.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <map>

#include "core/platform/app_paths.h"
#include "core/lang/language.h"
#include "skin_table.h"
#include "widgets/base_dialog.h"
#include "widgets/bitmap_slider.h"
#include "widgets/caption_style.h"
#include "widgets/color_static.h"
#include "widgets/png_button.h"
#include "widgets/skin_layout.h"
#include "widgets/skin_picture.h"
#include "widgets/skin_style.h"

namespace {

using namespace tarvolin;
using namespace tarvolin::skin;

// What the command line asked for. The defaults show the single-key tab and the direction panel.
// An empty skins folder is replaced in main by the application's own, and a quitAfter of 0 sets no
// time limit.
struct Options {
  QString skins;
  QString window;
  int lang = 0;
  QStringList select, disable, lit;
  QString hover, down, grab;
  QString tab = "key";
  QString panel = "direction";
  int quitAfter = 0;
};

// Controls of the key editor's tabs other than the single-key tab, and of the
// lighting panel's modes: the preview shows one tab and one mode at a time.
const std::map<QString, QStringList>& TabControls() {
  // Keyed by the word given to --tab. A Composite control that is in none of these lists belongs
  // to the window itself and shows on every tab, so a new tab control must be added here or it
  // will appear on all four.
  static const std::map<QString, QStringList> tabs = {
      {"key", {"TISHI_SINGLE_STATIC", "FUNC_KEY_RADIO_KB", "FUNC_KEY_RADIO_KB_STATIC", "FUNC_KEY_INPUT", "CONTROL_CLEAR",
               "CONTROL_OSK", "FUNC_KEY_RADIO_MOU", "FUNC_KEY_RADIO_MOU_STATIC", "FUNC_KEY_COMBO_MOU", "FUNC_KEY_CAPTURE",
               "FUNC_KEY_FIND", "FUNC_MOUSE_FIND"}},
      {"macro", {"MARCO_NAME_SETTING", "FUNC_MACRO_LIST", "FUNC_MACRO_ADD", "FUNC_MACRO_DELETE", "FUNC_MACRO_LIST2",
                 "FUNC_MACRO_UP_TOP", "FUNC_MACRO_UP", "FUNC_MACRO_DOWN", "FUNC_MACRO_DOWN_BOTTOM", "FUNC_MACRO_DELETE2",
                 "FUNC_MACRO_CLEAR", "FUNC_MACRO_RECORD", "FUNC_MACRO_RECORD_DELAY", "FUNC_MACRO_RECORD_DELAY2",
                 "FUNC_MACRO_CYCLES_PROMPT", "FUNC_MACRO_CYCLES", "FUNC_MACRO_FIND"}},
      {"media", {"MEDIA_SETTING_TISHI", "FUNC_MEDIA_SELECT", "FUNC_MEDIA_FIND"}},
      {"function", {"FUNCTION_KEY_SETTING_TISHI", "FUNC_FUNCTION_SELECT", "FUNC_FUNCTION_FIND"}},
  };
  return tabs;
}

// These stay visible in every panel mode, "closed" included.
const QStringList kPanelAlways = {"CONTROL_DengStatic", "CONTROL_DengStaPic"};
const QStringList kPanelDirection = {"CONTROL_XGcombox", "CONTROL_LightStatic", "CONTROL_LightSlider",
                                     "CONTROL_SpeedStatic", "CONTROL_SpeedSlider", "CONTROL_BLFXStatic",
                                     "CONTROL_BLFXLStaPic", "CONTROL_BLFXRStaPic"};
// The first three keys also stand in kPanelDirection, because both modes show them; the lists are
// alternatives and are not added together.
const QStringList kPanelUser = {"CONTROL_XGcombox", "CONTROL_LightStatic", "CONTROL_LightSlider",
                                "CONTROL_USERgjStatic", "CONTROL_USERgjStaPic1", "CONTROL_USERgjStaPic2",
                                "CONTROL_umCombo", "CONTROL_LEDsjsStaPic", "CONTROL_LEDsjsStatic",
                                "CONTROL_HXsjsStaPic", "CONTROL_HXsjsStatic"};

// Decides whether main creates a control at all. Hidden items go first, then Composite is filtered
// by tab and Main by panel mode; the other windows show everything else in their table.
bool Shown(const Options& o, const SkinWindow& w, const SkinItem& item) {
  if (item.look == Look::kHidden) return false;
  if (w.ini == "Composite.ini") {
    // The first list that holds the key decides. A --tab word that matches no list hides all the
    // listed controls and leaves the common ones.
    for (const auto& [tab, keys] : TabControls())
      if (keys.contains(item.key)) return tab == o.tab;
    return true;
  }
  // Panel controls are recognised by key prefix and place together, so a CONTROL_ item elsewhere
  // in the main window is not filtered. QRect::right() is left + width - 1: an item 100 wide at x
  // = 776 ends at 875 and counts as inside, while at x = 777 it ends at 876 and does not.
  if (w.ini == "Main.ini" && (item.key.startsWith("CONTROL_") && item.rect.left() > 376 && item.rect.right() < 876 &&
                              item.rect.top() > 382)) {
    if (kPanelAlways.contains(item.key)) return true;
    if (o.panel == "direction") return kPanelDirection.contains(item.key);
    if (o.panel == "user") return kPanelUser.contains(item.key);
    // Reached for "closed" and for any word other than the two modes, which leaves only the
    // kPanelAlways controls.
    return false;
  }
  return true;
}

// Resolves a caption from the layout table. "TEXT:USER_MODE1" looks up USER_MODE1 among the
// language texts and "LIGHT:" does the same with the light texts, each in the given language; a
// string without either prefix is shown as it stands.
QString Text(const QString& ref, int lang) {
  if (ref.startsWith("TEXT:")) return QString::fromStdString(LoadLangText(ref.mid(5).toStdString(), lang));
  if (ref.startsWith("LIGHT:")) return QString::fromStdString(LoadLightText(ref.mid(6).toStdString(), lang));
  return ref;
}

// Builds the widget for one table item and fills it with sample content. The widget is a child of
// the dialog, which deletes it. Its geometry is read from the skin's INI file under the item's
// key, not from item.rect, so the preview shows what the INI file says even where it differs from
// the table.
QWidget* MakeControl(CBaseDialog& dialog, const SkinWindow& w, const SkinItem& item, const Options& o) {
  const std::string ini = dialog.SkinIniPath().toStdString();
  const std::string key = item.key.toStdString();
  switch (item.kind) {
    case Kind::kImageButton: {
      auto* b = new CPngButton(&dialog);
      b->setObjectName(item.key);
      // Finds the sheet for a button state, trying the fallback roles in order until one has a
      // file. A window with an over sheet but no down sheet therefore shows the over picture while
      // pressed. If no role has a file, the empty name is passed on to dialog.Sheet.
      auto sheet = [&](SheetRole role, std::initializer_list<SheetRole> fallback) {
        QString file = SheetFileOf(w, role);
        for (SheetRole f : fallback)
          if (file.isEmpty()) file = SheetFileOf(w, f);
        return dialog.Sheet(file);
      };
      LayoutImageButton(*b, ini, kLayoutSection, key, sheet(SheetRole::kNormal, {}),
                        sheet(SheetRole::kOver, {SheetRole::kNormal}),
                        sheet(SheetRole::kDown, {SheetRole::kOver, SheetRole::kNormal}),
                        sheet(SheetRole::kDisabled, {SheetRole::kDown, SheetRole::kNormal}),
                        sheet(SheetRole::kSelected, {SheetRole::kOver, SheetRole::kNormal}));
      if (!item.caption.isEmpty()) {
        b->SetTextStyle(DialogCaptionStyle(w.ini == "Composite.ini" ? 9 : 10));
        b->SetCaption(Text(item.caption, o.lang));
      }
      if (!item.tooltip.isEmpty()) b->SetTooltipText(Text(item.tooltip, o.lang), true);
      b->SetKeyName(item.legend.isEmpty() ? item.key : item.legend);
      return b;
    }
    case Kind::kLabel: {
      auto* l = new ColorStatic(&dialog);
      l->SetTextColor(QColor(0xc9, 0xce, 0xd6));
      l->setText(Text(item.caption, o.lang));
      LayoutControl(*l, ini, kLayoutSection, key);
      return l;
    }
    case Kind::kCombo: {
      auto* c = new QComboBox(&dialog);
      c->setStyleSheet(SkinControlStyleSheet());
      // These three combos get one sample entry each so that their text can be judged; any other
      // combo stays empty.
      if (item.key == "CONTROL_XGcombox") c->addItem(QString::fromStdString(LoadModeText(o.panel == "user" ? "254" : "6", o.lang)));
      else if (item.key == "CONTROL_umCombo") c->addItem(Text("TEXT:USER_MODE1", o.lang));
      else if (item.key == "FUNC_KEY_COMBO_MOU") c->addItem(Text("TEXT:IDS_KEYBOARD_MOU_LEFT", o.lang));
      LayoutControl(*c, ini, kLayoutSection, key);
      return c;
    }
    case Kind::kList: {
      auto* t = new QTreeWidget(&dialog);
      t->setStyleSheet(SkinControlStyleSheet());
      t->setRootIsDecorated(false);
      // Only the profile list gets rows, three of them with the first one ticked. Other lists are
      // taken to be macro lists and show just their headers.
      if (w.ini == "Profile.ini") {
        t->setHeaderLabels({Text("TEXT:PROFILE_DLG_ACTIVE", o.lang), Text("TEXT:PROFILE_DLG_NAME", o.lang),
                            Text("TEXT:PROFILE_DLG_PATH", o.lang)});
        for (int i = 0; i < 3; ++i) {
          // Giving the tree as parent both appends the row and hands it over to the tree. The
          // first column has no text because it carries the check box.
          auto* row = new QTreeWidgetItem(t, {QString(), QString("$Profile0"), QString("~/.local/share/NB6402/")});
          row->setCheckState(0, i == 0 ? Qt::Checked : Qt::Unchecked);
        }
        t->header()->resizeSection(0, 60);
        t->header()->resizeSection(1, 120);
      } else {
        t->setHeaderLabels({Text("TEXT:MACRO_KEYS_TISHI", o.lang), Text("TEXT:MACRO_ACTION_TISHI", o.lang),
                            Text("TEXT:MACRO_DELAY_MS", o.lang)});
      }
      LayoutControl(*t, ini, kLayoutSection, key);
      return t;
    }
    case Kind::kEdit: {
      auto* e = new QLineEdit(&dialog);
      e->setStyleSheet(SkinControlStyleSheet());
      if (item.key == "FUNC_MACRO_CYCLES") e->setText("1");
      LayoutControl(*e, ini, kLayoutSection, key);
      return e;
    }
    case Kind::kSlider: {
      auto* s = new CBitmapSlider(&dialog);
      s->SetChannel(LoadSkinPixmap(dialog.SkinFolder() + "slider_channel.png", ScreenPixelRatio(), nullptr));
      s->SetThumb(LoadSkinPixmap(dialog.SkinFolder() + item.picture, ScreenPixelRatio(), nullptr));
      s->SetRange(0, 4);
      // The sample position comes from the first character of the picture's file name: a leading 3
      // gives 3, a leading 7 gives 7 % 5 = 2, and a character that is not a digit gives 0. The
      // result always fits the range of 0 to 4.
      s->SetPos(item.picture.left(1).toInt() % 5);
      LayoutControl(*s, ini, kLayoutSection, key);
      return s;
    }
    case Kind::kPicture: {
      auto* l = new QLabel(&dialog);
      // The panel's own picture has two forms. In any mode but "closed" dengdown.bmp replaces the
      // one in the table.
      const QString picture = item.key == "CONTROL_DengStaPic" && o.panel != "closed" ? "dengdown.bmp" : item.picture;
      l->setPixmap(LoadSkinPixmap(dialog.SkinFolder() + picture, ScreenPixelRatio(), nullptr));
      LayoutControl(*l, ini, kLayoutSection, key);
      return l;
    }
    case Kind::kCheck: {
      auto* c = new QCheckBox(&dialog);
      c->setStyleSheet(SkinControlStyleSheet());
      c->setChecked(item.key == "FUNC_KEY_RADIO_KB");
      LayoutControl(*c, ini, kLayoutSection, key);
      return c;
    }
    // Both kinds are stood in for by a plain label, so a colour button shows its place here but
    // not its behaviour.
    case Kind::kStatic:
    case Kind::kColourButton: {
      auto* l = new QLabel(&dialog);
      l->setStyleSheet("color: #dfe3e8; padding-left: 8px;");
      if (item.key == "CONTROL_UPStatic") l->setText("/opt/tarvolin/Package/updater");
      LayoutControl(*l, ini, kLayoutSection, key);
      return l;
    }
  }
  // Reached only for a kind that the switch does not handle; main then leaves the item out of its
  // map.
  return nullptr;
}

// Reads the arguments from left to right. Anything that is not a known option is taken as the
// window name, a misspelt option included, and the last such word wins.
Options Parse(const QStringList& args) {
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    // Takes the option's value and moves the loop index past it, so in "--lang 1 Main" the 1 is
    // consumed and the loop goes on at Main. An option at the very end gets an empty string, which
    // turns into 0 for the numeric ones.
    auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
    if (a == "--skins") o.skins = next();
    else if (a == "--lang") o.lang = next().toInt();
    else if (a == "--select") o.select = next().split(',', Qt::SkipEmptyParts);
    else if (a == "--disable") o.disable = next().split(',', Qt::SkipEmptyParts);
    else if (a == "--lit") o.lit = next().split(',', Qt::SkipEmptyParts);
    else if (a == "--hover") o.hover = next();
    else if (a == "--down") o.down = next();
    else if (a == "--tab") o.tab = next();
    else if (a == "--panel") o.panel = next();
    else if (a == "--grab") o.grab = next();
    else if (a == "--quit-after") o.quitAfter = next().toInt();
    else o.window = a;
  }
  return o;
}

}  // namespace

// Returns 2 when the window is unknown and 1 when the grabbed picture cannot be saved. Controls
// are built first, then the states from the command line are applied to them, and only then is the
// window shown or grabbed.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  Options o = Parse(app.arguments());
  const SkinWindow* w = FindSkinWindow(o.window);
  if (!w) {
    std::fprintf(stderr, "usage: tarvolin-skin-preview [options] Main|Composite|Profile|UpdateDlg\n");
    return 2;
  }
  if (o.skins.isEmpty()) o.skins = QString::fromStdString(GetAppPaths().skinsFolder);
  // Paths are made by plain joining, so without the slash "/tmp/Skins" and "Main.ini" would become
  // "/tmp/SkinsMain.ini".
  if (!o.skins.endsWith('/')) o.skins += '/';

  CBaseDialog dialog(o.skins + w->ini, o.skins);
  // Loading comes before the controls because a loaded dialog holds the INI text, and the layout
  // calls below then use that text instead of opening the file for each control.
  dialog.LoadSkin();
  dialog.setWindowTitle(Text(w->title, o.lang));
  // Finds widgets by table key and does not own them. Controls that are not shown have no entry.
  std::map<QString, QWidget*> controls;
  for (const SkinItem& item : w->items) {
    if (!Shown(o, *w, item)) continue;
    if (QWidget* c = MakeControl(dialog, *w, item, o)) controls[item.key] = c;
  }
  // Gives null for a key that is unknown, not shown or not a CPngButton, so options naming such a
  // key are ignored by the checks below. The count comes first because operator[] would insert a
  // null entry for every failed lookup.
  auto button = [&](const QString& key) { return qobject_cast<CPngButton*>(controls.count(key) ? controls[key] : nullptr); };
  if (w->ini == "Composite.ini") {
    // Marks the button of the tab on show by adding it to the --select keys. An unknown tab word
    // falls through to CONTROL_KEY.
    const QString tabKey = o.tab == "macro" ? "CONTROL_MACRO" : o.tab == "media" ? "CONTROL_MEDIA"
                           : o.tab == "function" ? "CONTROL_FUNCTION" : "CONTROL_KEY";
    o.select << tabKey;
  }
  for (const QString& key : o.select)
    if (auto* b = button(key)) b->SetSelected(true, false);
  for (const QString& key : o.disable)
    if (auto* b = button(key)) b->setEnabled(false);
  // Lamps, the indicator and the version plate are picture-only controls.
  for (const char* key : {"LOCK_CAPS", "LOCK_NUM", "LOCK_SCROLL", "LOCK_AB", "BRAVIK_VER"})
    if (auto* b = button(key)) b->setEnabled(false);
  // The per-key lighting view: lit keys framed green, the others black.
  if (!o.lit.isEmpty()) {
    // One entry in --lit is enough to turn this view on. If it matches no button, all the key
    // buttons are framed black.
    for (const auto& [key, widget] : controls) {
      auto* b = qobject_cast<CPngButton*>(widget);
      if (b && (key.startsWith("KEY_") || key.startsWith("FUNC_G")))
        b->SetFrame(o.lit.contains(key) ? QColor(0, 255, 0) : QColor(0, 0, 0), true);
    }
  }
  if (auto* b = button(o.hover)) {
    // A made-up enter event puts the button into its hover state without a real pointer. sendEvent
    // delivers it before returning, so the event can live on the stack.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(b, &enter);
  }
  if (auto* b = button(o.down)) b->setDown(true);

  dialog.show();
  // Rendering happens directly here and the event loop never starts, so --quit-after has no effect
  // together with --grab.
  if (!o.grab.isEmpty()) {
    if (!dialog.grab().save(o.grab)) return 1;
    return 0;
  }
  // The timer can fire only once exec is running. Without it the preview stays open until the user
  // closes the window.
  if (o.quitAfter > 0) QTimer::singleShot(o.quitAfter, &app, &QApplication::quit);
  return app.exec();
}
