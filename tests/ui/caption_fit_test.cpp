// No caption is clipped: every text a window shows (picture-button captions,
// static texts, the entries of its lists, the legends on the keys) is measured
// with the font it is drawn in and must fit the box it is drawn into, in English
// and in Chinese. The main window, its lighting panel open with every effect, the
// key editor on each of its pages, the profile manager and the update dialog.
// ctest runs the same cases again with QT_SCALE_FACTOR=2 (ui_captions_2x), where
// the windows draw their @2x pictures.
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStyleOptionComboBox>
#include <QTreeWidget>

#include <functional>
#include <iostream>

#include "core/lang/language.h"
#include "ui/dialogs/profile_dialog.h"
#include "ui/dialogs/update_dialog.h"
#include "ui/key_editor/key_editor_window.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/main_window/key_cap_button.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
// Named, not anonymous: the tests of this folder are compiled in batches as one file.
namespace caption_fit {

// A text as it is drawn: in `font`, laid out by `flags` in `box`, which clips it
// (QPainter::drawText and a label's drawing clip to the box they are given).
struct Caption {
  QString where;
  QString text;
  QFont font;
  QRect box;
  int flags = Qt::AlignCenter;
};

// Why the caption does not fit its box; empty when it does. Across: the longest
// line's advance. Down: the ink of a single line, placed as drawText places it;
// the line boxes of a wrapped text.
std::string Clipped(const Caption& c) {
  const QFontMetrics metrics(c.font);
  const QRect laid = metrics.boundingRect(c.box, c.flags, c.text);
  auto say = [&](const char* what, int needs, int has) {
    return QStringLiteral("%1: \"%2\" %3 (needs %4 px, has %5; font %6 %7pt)")
        .arg(c.where, c.text, QLatin1String(what))
        .arg(needs)
        .arg(has)
        .arg(QFontInfo(c.font).family())
        .arg(c.font.pointSizeF())
        .toStdString();
  };
  if (laid.width() > c.box.width()) return say("is cut across", laid.width(), c.box.width());
  if ((c.flags & Qt::TextWordWrap) || c.text.contains(QLatin1Char('\n'))) {
    if (laid.height() > c.box.height()) return say("is cut below", laid.height(), c.box.height());
    return {};
  }
  const QRect ink = metrics.tightBoundingRect(c.text).translated(laid.left(), laid.top() + metrics.ascent());
  if (ink.top() < c.box.top() || ink.bottom() > c.box.bottom()) {
    return say("is cut above or below", ink.height(), c.box.height());
  }
  return {};
}

QString Where(const QWidget* w) {
  const QVariant id = w->property("controlId");
  return QStringLiteral("%1 %2 (%3)")
      .arg(w->window()->windowTitle(), id.isValid() ? QString::number(id.toInt()) : w->objectName(),
           QLatin1String(w->metaObject()->className()));
}

// The caption in CPngButton::paintEvent's box. (A turned caption is laid out in a
// box of the same size about the same middle; no window turns one.)
void AddButton(const CPngButton& b, std::vector<Caption>& out) {
  if (!b.Style().showText || b.text().isEmpty()) return;
  out.push_back({Where(&b), b.text(), b.CaptionFont(), b.TextRect() & b.rect(), int(b.Style().format)});
}

void AddLabel(const QLabel& l, std::vector<Caption>& out) {
  if (l.text().isEmpty()) return;
  // As QLabel lays its text out: the contents, less the margin and the indent.
  const int m = l.margin();
  QRect box = l.contentsRect().adjusted(m, m, -m, -m);
  const int indent = l.indent() > 0 ? l.indent() : 0;
  const Qt::Alignment align = QStyle::visualAlignment(l.layoutDirection(), l.alignment());
  if (align & Qt::AlignLeft) box.setLeft(box.left() + indent);
  if (align & Qt::AlignRight) box.setRight(box.right() - indent);
  if (align & Qt::AlignTop) box.setTop(box.top() + indent);
  if (align & Qt::AlignBottom) box.setBottom(box.bottom() - indent);
  out.push_back({Where(&l), l.text(), l.font(), box, int(align) | (l.wordWrap() ? Qt::TextWordWrap : 0)});
}

// Every entry of a list that shows one entry in its box may be the one shown.
void AddCombo(const QComboBox& c, std::vector<Caption>& out) {
  if (c.isEditable()) return;  // a typed name scrolls in its field
  QStyleOptionComboBox option;
  option.initFrom(&c);
  option.editable = false;
  option.frame = c.hasFrame();
  const QRect field = c.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &c);
  // The style draws the text one pixel in from the field on each side.
  const QRect box = field.adjusted(1, 0, -1, 0);
  for (int i = 0; i < c.count(); ++i) {
    out.push_back({Where(&c) + QStringLiteral(" entry %1").arg(i), c.itemText(i), c.font(), box,
                   int(Qt::AlignLeft | Qt::AlignVCenter)});
  }
}

void AddCheckBox(const QCheckBox& b, std::vector<Caption>& out) {
  if (b.text().isEmpty()) return;  // named by a static text beside it
  QStyleOptionButton option;
  option.initFrom(&b);
  option.text = b.text();
  const QRect box = b.style()->subElementRect(QStyle::SE_CheckBoxContents, &option, &b);
  out.push_back({Where(&b), b.text(), b.font(), box, int(Qt::AlignLeft | Qt::AlignVCenter)});
}

// The column titles of a list, each in its section less the style's margins.
void AddHeader(const QHeaderView& h, std::vector<Caption>& out) {
  const QAbstractItemModel* model = h.model();
  if (!model || h.isHidden()) return;
  const int margin = h.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &h);
  for (int i = 0; i < h.count(); ++i) {
    if (h.isSectionHidden(i)) continue;
    const QString text = model->headerData(i, h.orientation()).toString();
    if (text.isEmpty()) continue;
    const QRect box(h.sectionViewportPosition(i) + margin, 0, h.sectionSize(i) - 2 * margin, h.height());
    out.push_back({Where(&h) + QStringLiteral(" column %1").arg(i), text, h.font(), box,
                   int(Qt::AlignLeft | Qt::AlignVCenter)});
  }
}

// The captions the window shows now.
std::vector<Caption> CaptionsOf(QWidget& window) {
  std::vector<Caption> out;
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != &window) continue;
    w->ensurePolished();  // a style sheet's font is the widget's from its polish on
    if (auto* b = qobject_cast<CPngButton*>(w)) AddButton(*b, out);
    else if (auto* l = qobject_cast<QLabel*>(w)) AddLabel(*l, out);
    else if (auto* c = qobject_cast<QComboBox*>(w)) AddCombo(*c, out);
    else if (auto* x = qobject_cast<QCheckBox*>(w)) AddCheckBox(*x, out);
    else if (auto* h = qobject_cast<QHeaderView*>(w)) AddHeader(*h, out);
  }
  return out;
}

// The legend on a key face is whole, or cut on purpose: the longest legends do
// not fit a one-unit key, so they keep their start and end in an ellipsis, and
// the key's tooltip names the assignment in full. What is cut otherwise is wrong.
std::string LegendCut(const KeyCapButton& key) {
  const QString shown = key.ShownLegend();
  if (shown == key.Legend()) return {};
  const QChar ellipsis(0x2026);
  if (shown.endsWith(ellipsis) && shown.size() > 1 && key.Legend().startsWith(shown.chopped(1)) &&
      key.TooltipText().contains(key.Legend())) {
    return {};
  }
  return (Where(&key) + QStringLiteral(": legend \"%1\" shown as \"%2\"").arg(key.Legend(), shown)).toStdString();
}

class CaptionFitTest : public WindowTest, public ::testing::WithParamInterface<int> {
 protected:
  void TearDown() override {
    SetLanguageId(LanguageIds[0]);
    WindowTest::TearDown();
  }

  void UseLanguage(int language) {
    SetLanguageId(LanguageIds[static_cast<std::size_t>(language)]);
    window->LanguageChanged(language);
    QCoreApplication::processEvents();
  }

  // Checks what `window` shows now; at least `least` captions, so that a window
  // whose texts went missing does not pass for one whose texts fit.
  void Check(const QString& view, QWidget& shown, std::size_t least) {
    SCOPED_TRACE(view.toStdString());
    const std::vector<Caption> captions = CaptionsOf(shown);
    EXPECT_GE(captions.size(), least);
    for (const Caption& c : captions) {
      const std::string cut = Clipped(c);
      EXPECT_TRUE(cut.empty()) << cut;
    }
    checked += captions.size();
  }

  std::size_t checked = 0;
};

// The checker itself: a caption wider or taller than its box is reported.
TEST_F(CaptionFitTest, ACaptionWiderOrTallerThanItsBoxIsReported) {
  const QFont font(QStringLiteral("Arial Unicode MS"), 9);
  const QFontMetrics metrics(font);
  const QString text = QStringLiteral("Apply");
  const int width = metrics.horizontalAdvance(text);
  const int height = metrics.height();
  EXPECT_EQ(Clipped({"fits", text, font, QRect(0, 0, width + 2, height + 2)}), "");
  EXPECT_NE(Clipped({"narrow", text, font, QRect(0, 0, width - 3, height + 2)}), "");
  EXPECT_NE(Clipped({"low", text, font, QRect(0, 0, width + 2, height / 3)}), "");
  EXPECT_NE(Clipped({"wrapped", QStringLiteral("Apply the changes now"), font, QRect(0, 0, width + 2, height + 2),
                     int(Qt::AlignLeft | Qt::TextWordWrap)}),
            "");
}

TEST_P(CaptionFitTest, EveryCaptionOfEveryWindowFitsItsBox) {
  const int language = GetParam();
  Connect();
  // Several legends on the keys, one too long for its one-unit key.
  EditKeys([](Document& d) {
    *KeyAssignmentAt(d, 0, KeyRowOf(kCapsLock)) = {kAssignSingleKey, 0, kLeftCtrl, 0, 0};
    *KeyAssignmentAt(d, 0, KeyRowOf(0x58)) = {kAssignSingleKey, 0, 0x0E, 0, 0};  // F12 sends Backspace
    *KeyAssignmentAt(d, 0, KeyRowOf(0x46)) = {kAssignFunctionKey, 0, 0, 0, 0};
  });
  UseLanguage(language);
  // Under QT_SCALE_FACTOR the windows are drawn at that ratio.
  const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR") ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble() : 1.0;
  ASSERT_DOUBLE_EQ(window->devicePixelRatioF(), scale);
  std::cout << "language " << language << ", device pixel ratio " << window->devicePixelRatioF() << '\n';

  Check(QStringLiteral("main window"), *window, 10);
  int legends = 0;
  for (KeyCapButton* key : window->findChildren<KeyCapButton*>()) {
    if (!key->isVisible() || key->Legend().isEmpty()) continue;
    ++legends;
    const std::string cut = LegendCut(*key);
    EXPECT_TRUE(cut.empty()) << cut;
  }
  EXPECT_GE(legends, 3);

  // The lighting panel with each effect the keyboard offers: each shows its own controls.
  window->Lighting().Open();
  ASSERT_TRUE(window->Lighting().IsOpen());
  auto* effects = qobject_cast<QComboBox*>(window->Lighting().Control(light_ids::kEffectList));
  ASSERT_NE(effects, nullptr);
  ASSERT_GT(effects->count(), 1);
  for (int i = 0; i < effects->count(); ++i) {
    effects->setCurrentIndex(i);
    QCoreApplication::processEvents();
    Check(QStringLiteral("lighting panel, effect %1").arg(effects->itemText(i)), *window, 15);
  }
  window->Lighting().Close();

  // The key editor on each page, as a key opens it, and as the macro command does.
  KeyEditorWindow editorWindow(*window);
  KeyEditor& keyEditor = *editorWindow.Editor();
  keyEditor.SetLanguage(language);
  keyEditor.Begin({int(KeyRowOf(kCapsLock)), CapsButton(), QRect(100, 100, 40, 40), false});
  ASSERT_TRUE(keyEditor.isVisible());
  for (int tab : {editor_id::kSingleTab, editor_id::kMacroTab, editor_id::kMediaTab, editor_id::kFunctionTab}) {
    QTest::mouseClick(keyEditor.Control(tab), Qt::LeftButton);
    ASSERT_EQ(keyEditor.ShownTab(), tab - editor_id::kSingleTab);
    Check(QStringLiteral("key editor, page %1").arg(tab - editor_id::kSingleTab), keyEditor, 8);
  }
  keyEditor.reject();
  keyEditor.Begin({int(GKeyIndex(8)), GKeyButtons()[8], QRect(100, 100, 40, 40), true});
  Check(QStringLiteral("key editor for a macro"), keyEditor, 8);
  keyEditor.reject();

  FileChooser files;
  const auto languageIndex = [language] { return language; };
  ProfileDialog profiles({*window, GetAppPaths(), files, languageIndex, {}, [this] { return session->ActiveProfile(); },
                          [](int, std::function<void(bool)> done) { done(false); },
                          [](const std::string&, std::function<void(bool)> done) { done(false); }},
                         window.get());
  profiles.Initialise();
  profiles.show();
  Check(QStringLiteral("profile manager"), profiles, 6);
  profiles.reject();

  UpdateDialog update({*window, GetAppPaths(), files, languageIndex,
                       [](const std::string&, std::function<void(bool)> done) { done(false); },
                       [](std::function<void(bool)> done) { done(false); }},
                      window.get());
  update.Initialise();
  update.show();
  Check(QStringLiteral("update dialog"), update, 5);
  update.reject();
  std::cout << checked << " captions checked\n";
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& language) {
                           return std::string(language.param == 0 ? "English" : "Chinese");
                         });

}  // namespace caption_fit
}  // namespace tarvolin::ui::test
