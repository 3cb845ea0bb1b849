// The key editor used from the keyboard: find-as-you-type in each of its lists
// (typed into the search line, picked with Down and Return, then what the key
// holds), the "Press a key…" capture of exactly one key, and the keys that act
// as everywhere else while capture is not armed.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QShortcut>

#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/keys/key_search.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "support/patience.h"
#include "support/qt_wait.h"
#include "ui/key_editor/find_field.h"
#include "ui/key_editor_fixture.h"
#include "widgets/png_button.h"

namespace tarvolin::test {
namespace {

using namespace editor_id;

class KeyEditorFindTest : public KeyEditorTest {
 protected:
  FindField* Find(int id) { return ControlAs<FindField>(id); }
  // Typed into the search line as a keyboard (or an input method) types it.
  void Type(int id, const QString& text) {
    FindField* field = Find(id);
    field->setFocus();
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, text, Qt::NoModifier);
  }
  QStringList Shown(int id) {
    QStringList rows;
    QListWidget* results = Find(id)->Results();
    for (int i = 0; i < results->count(); ++i) rows << results->item(i)->text();
    return rows;
  }
  // Down to the row that shows `text`, then Return.
  void PickShown(int id, const QString& text) {
    const int row = static_cast<int>(Shown(id).indexOf(text));
    ASSERT_GE(row, 0) << text.toStdString() << " not in " << Shown(id).join('|').toStdString();
    FindField* field = Find(id);
    ASSERT_TRUE(field->Results()->isVisible());
    for (int i = 0; i < row; ++i) QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_FALSE(field->Results()->isVisible());
  }
  static QString Name(KeyCode code, int language) { return QString::fromStdString(KeyName(code, language)); }
};

struct MediaCase {
  const char* name;
  int language;
  const char* typed;
};

class MediaFind : public KeyEditorFindTest, public ::testing::WithParamInterface<MediaCase> {};

// "vol" and "音量" find the volume keys whichever language is shown; the pick
// is the media list's choice.
TEST_P(MediaFind, TypedNameInEitherLanguageFindsTheVolumeKeys) {
  const MediaCase& c = GetParam();
  OpenKey(0x1E);
  editor->SetLanguage(c.language);
  Click(kMediaTab);
  Type(kMediaFind, QString::fromUtf8(c.typed));
  const int language = c.language;
  // In the media list's order: V-, V+, Mute.
  EXPECT_EQ(Shown(kMediaFind), (QStringList{Name(0x12E, language), Name(0x130, language), Name(0x120, language)}));
  PickShown(kMediaFind, Name(0x130, language));
  EXPECT_EQ(ControlAs<QComboBox>(kMediaList)->currentIndex(), MediaKeyIndexOfCode(0x130));
  EXPECT_TRUE(Control(kApply)->isEnabled());
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)),
            (KeyAssignment{kAssignMediaKey, 0, static_cast<std::uint32_t>(MediaKeyIndexOfCode(0x130))}));
}

INSTANTIATE_TEST_SUITE_P(Editor, MediaFind,
                         ::testing::Values(MediaCase{"EnglishShownEnglishTyped", 0, "vol"},
                                           MediaCase{"EnglishShownChineseTyped", 0, "音量"},
                                           MediaCase{"ChineseShownEnglishTyped", 1, "VOL"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(KeyEditorFindTest, AFoundKeyIsTakenAsACapturedOne) {
  SetEntry(0, KeyRowOf(0x1E), {kAssignDisabled, 0, 0});
  OpenKey(0x1E);
  Type(kKeyFind, "right ct");
  EXPECT_EQ(Shown(kKeyFind), QStringList{Name(0x11D, 0)});
  PickShown(kKeyFind, Name(0x11D, 0));
  EXPECT_EQ(ControlAs<QLineEdit>(kKeyName)->text(), Name(0x11D, 0));
  EXPECT_TRUE(ControlAs<QCheckBox>(kKeyboardOption)->isChecked());
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignSingleKey, 0, 0x11D}));
}

// F13 is found, shown as one that cannot be assigned, and picking it says why.
TEST_F(KeyEditorFindTest, F13IsFoundAndSaysWhyItCannotBeATarget) {
  SetEntry(0, KeyRowOf(0x1E), {kAssignSingleKey, 0, 0x2C});
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    host.messages.clear();
    OpenKey(0x1E);
    editor->SetLanguage(language);
    Type(kKeyFind, "f13");
    const QString shown = QString::fromStdString(FormatWithString(LoadLangText("KEY_FIND_NOT_TARGET", language), "F13"));
    ASSERT_EQ(Shown(kKeyFind), QStringList{shown});
    const QString why = QString::fromStdString(FormatWithString(LoadLangText("KEY_NOT_REMAP_TARGET", language), "F13"));
    EXPECT_EQ(Find(kKeyFind)->Results()->item(0)->toolTip(), why);
    PickShown(kKeyFind, shown);
    EXPECT_EQ(host.messages, std::vector<std::string>{why.toStdString()});
    Click(kOk);
    EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignSingleKey, 0, 0x2C}));
  }
}

TEST_F(KeyEditorFindTest, NothingTypedShowsEveryEntryAndNoMatchSaysSo) {
  OpenKey(0x1E);
  FindField* keys = Find(kKeyFind);
  keys->setFocus();
  QTest::keyClick(keys, Qt::Key_Down);  // opens the list with nothing typed
  ASSERT_TRUE(keys->Results()->isVisible());
  EXPECT_EQ(Shown(kKeyFind).size(), static_cast<qsizetype>(SearchableKeys().size()));
  Type(kKeyFind, "xyzzy");
  EXPECT_EQ(Shown(kKeyFind), QStringList{QString::fromStdString(LoadLangText("KEY_FIND_NONE", 0))});
  QTest::keyClick(keys, Qt::Key_Return);  // nothing to pick
  EXPECT_FALSE(Control(kApply)->isEnabled());
  for (int i = 0; i < 5; ++i) QTest::keyClick(keys, Qt::Key_Backspace);
  EXPECT_EQ(Shown(kKeyFind).size(), static_cast<qsizetype>(SearchableKeys().size()));
}

TEST_F(KeyEditorFindTest, MouseFunctionAndKeyboardFunctionAreChosenAsInTheirLists) {
  OpenKey(0x1E);
  Type(kMouseFind, "wheel d");
  const QString rollDown = QString::fromStdString(LoadLangText("IDS_KEYBOARD_ROLL_DOWN", 0));
  PickShown(kMouseFind, rollDown);
  EXPECT_TRUE(ControlAs<QCheckBox>(kMouseOption)->isChecked());
  Click(kApply);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignSingleKey, 0, 0x162}));

  Click(kFunctionTab);
  Type(kFunctionFind, "brightness");
  PickShown(kFunctionFind, QString::fromStdString(FunctionKeyName(5, 0)));
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignFunctionKey, 0, 5}));
}

TEST_F(KeyEditorFindTest, AFoundMacroIsSelectedAndPlayed) {
  SetMacros({Macro(1, u"One"), Macro(2, u"Two"), Macro(3, u"Three")});
  OpenKey(0x1E);
  Click(kMacroTab);
  Type(kMacroFind, "T");
  EXPECT_EQ(Shown(kMacroFind), (QStringList{"Two", "Three"}));
  Type(kMacroFind, "w");
  PickShown(kMacroFind, "Two");
  EXPECT_EQ(editor->SelectedMacro(), 1);
  EXPECT_EQ(ControlAs<QComboBox>(kMacroList)->currentText(), "Two");
  Click(kAddMacro);  // the new macro can be found too
  Find(kMacroFind)->clear();
  Type(kMacroFind, QString::fromStdString(LoadLangText("MACRO_NEW_PREFIX", 0)));
  EXPECT_EQ(Shown(kMacroFind).size(), 1);
  PickShown(kMacroFind, Shown(kMacroFind).front());
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).type, kAssignPlayMacro);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).value, 4u);
}

// Escape first closes the search's list, then (as the close glyph) the editor.
TEST_F(KeyEditorFindTest, EscapeClosesTheListThenTheEditor) {
  OpenKey(0x1E);
  Type(kKeyFind, "a");
  FindField* keys = Find(kKeyFind);
  ASSERT_TRUE(keys->Results()->isVisible());
  QTest::keyClick(keys, Qt::Key_Escape);
  EXPECT_FALSE(keys->Results()->isVisible());
  EXPECT_TRUE(editor->isVisible());
  QTest::keyClick(keys, Qt::Key_Escape);
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(host.closeQuestions.empty());
}

TEST_F(KeyEditorFindTest, UnarmedKeysActAsEverywhereElse) {
  OpenKey(0x1E);
  EXPECT_FALSE(editor->CaptureArmed());
  Tap(kEvB);  // not taken
  EXPECT_TRUE(ControlAs<QLineEdit>(kKeyName)->text().isEmpty());
  EXPECT_FALSE(Control(kApply)->isEnabled());
  Tap(kEvEsc, Qt::Key_Escape);  // closes, as the close glyph does
  EXPECT_FALSE(editor->isVisible());
  EXPECT_TRUE(host.closeQuestions.empty());
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).type, kAssignDefault);
}

TEST_F(KeyEditorFindTest, CaptureTakesOneKeyThenEscapeIsTheWindowsAgain) {
  OpenKey(0x1E);
  auto* button = ControlAs<CPngButton>(kCaptureKey);
  EXPECT_EQ(button->text().toStdString(), LoadLangText("KEY_CAPTURE", 0));
  Click(kCaptureKey);
  EXPECT_TRUE(editor->CaptureArmed());
  EXPECT_TRUE(button->IsSelected());
  EXPECT_EQ(button->text().toStdString(), LoadLangText("KEY_CAPTURE_ARMED", 0));
  Tap(kEvEsc, Qt::Key_Escape);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_FALSE(editor->CaptureArmed());
  EXPECT_FALSE(button->IsSelected());
  EXPECT_EQ(button->text().toStdString(), LoadLangText("KEY_CAPTURE", 0));
  EXPECT_EQ(ControlAs<QLineEdit>(kKeyName)->text(), Name(0x01, 0));
  Tap(kEvEsc, Qt::Key_Escape);  // unarmed: the close glyph, which asks about the change
  EXPECT_EQ(host.closeQuestions, std::vector<std::string>{"MACRO_PROMPT_CLOSE_PENDING"});
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(KeyEditorFindTest, AClickElsewhereOrAnotherTabDisarms) {
  OpenKey(0x1E);
  Click(kCaptureKey);
  QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, QPoint(500, 360));
  EXPECT_FALSE(editor->CaptureArmed());
  Click(kCaptureKey);
  Click(kMediaTab);
  EXPECT_FALSE(editor->CaptureArmed());
  Tap(kEvB);
  Click(kSingleTab);
  EXPECT_TRUE(ControlAs<QLineEdit>(kKeyName)->text().isEmpty());
}

// Ctrl+Z belongs to the window (its undo) unless capture takes it as Z.
TEST_F(KeyEditorFindTest, CtrlZReachesTheWindowUnlessArmed) {
  OpenKey(0x1E);
  int undos = 0;
  QShortcut undo(QKeySequence::Undo, editor.get());
  QObject::connect(&undo, &QShortcut::activated, [&undos] { ++undos; });
  QApplication::setActiveWindow(editor.get());
  auto ctrlZ = [this] {
    QTest::sendKeyEvent(QTest::Press, editor->windowHandle(), Qt::Key_Z, 'z', Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Release, editor->windowHandle(), Qt::Key_Z, 'z', Qt::ControlModifier);
  };
  ctrlZ();
  EXPECT_EQ(undos, 1);
  Click(kCaptureKey);
  ctrlZ();
  EXPECT_EQ(undos, 1);
}

// A recording takes Escape too: a short one is recorded, one held a second ends
// the recording (and neither its repeats nor its release close the editor).
TEST_F(KeyEditorFindTest, EscapeHeldASecondEndsARecording) {
  SetMacros({Macro(1, u"One")});
  OpenKey(0x1E, true);
  Click(kRecord);
  Tap(kEvEsc, Qt::Key_Escape);
  Key(kEvEsc, false, false, Qt::Key_Escape);
  ASSERT_EVENTUALLY(!editor->Recording(), Patience(5000));
  Key(kEvEsc, false, true, Qt::Key_Escape);
  Key(kEvEsc, true, false, Qt::Key_Escape);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(host.closeQuestions.empty());
  EXPECT_EQ(ControlAs<CPngButton>(kRecord)->text().toStdString(), LoadLangText("MACRO_ACTION_RECORD", 0));
  std::vector<std::pair<int, int>> rows;
  for (const auto& a : editor->Actions().rows) rows.emplace_back(a.key, a.state);
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0x01, 0}, {0x01, 1}}));
}

}  // namespace
}  // namespace tarvolin::test
