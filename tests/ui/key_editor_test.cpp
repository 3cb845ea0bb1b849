// The key editor driven like a user: keys pressed into its window, clicks on its
// controls, then what the working document (and, after Apply, the keyboard) holds.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>
#include <fstream>

#include "core/app/record_delay_option.h"
#include "core/document/apply.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/keys/key_names.h"
#include "core/keys/key_search.h"
#include "core/keys/key_table.h"
#include "core/keys/macro_area.h"
#include "core/lang/language.h"
#include "ui/key_editor_fixture.h"
#include "support/temp_dir.h"
#include "widgets/png_button.h"

namespace tarvolin::test {
namespace {

using namespace editor_id;

// One replay for the armed editor: the events go to Key() in order, then type and value are what
// OK must have stored. Capture normally ends with the first key taken, so stillArmed defaults to
// false; a case sets it only when none of its events is taken.
struct CaptureCase {
  const char* name;
  std::vector<std::tuple<int, bool, bool, int>> events;  // evdev, release, auto-repeat, Qt key
  std::uint16_t type;
  std::uint32_t value;
  bool stillArmed = false;
};

class KeyCapture : public KeyEditorTest, public ::testing::WithParamInterface<CaptureCase> {};

// Arms capture, sends the events and presses OK. The entry starts as 0x2C rather than the default,
// so the outcomes stay apart: nothing taken leaves 0x2C, the key's own code turns into the default
// with value 0, and another key replaces the value.
TEST_P(KeyCapture, PressedKeyBecomesTheAssignment) {
  const CaptureCase& c = GetParam();
  SetEntry(0, KeyRowOf(0x1E), {kAssignSingleKey, 0, 0x2C});  // A sends Z
  OpenKey(0x1E);
  ASSERT_TRUE(Control(kKeyName)->isVisible());
  Click(kCaptureKey);
  ASSERT_TRUE(editor->CaptureArmed());
  for (const auto& [evdev, release, repeat, qtKey] : c.events) Key(evdev, release, repeat, qtKey);
  EXPECT_TRUE(editor->isVisible());  // Escape, Return: taken, not acted on
  EXPECT_EQ(editor->CaptureArmed(), c.stillArmed);
  Click(kOk);
  const KeyAssignment e = Entry(0, KeyRowOf(0x1E));
  EXPECT_EQ(e.type, c.type);
  EXPECT_EQ(e.value, c.value);
  EXPECT_FALSE(editor->isVisible());
}

// For plain keys the expected code is the evdev number itself: 48 is 0x30, 28 is 0x1C, 15 is 0x0F.
// Others need translating, such as 99 to 0x137 and 125 to 0x15B. In OneKeyOnly, H arrives after B
// has ended capture, so 0x30 stays. Print Screen sends only a release, which must be enough to
// take it.
INSTANTIATE_TEST_SUITE_P(
    Editor, KeyCapture,
    ::testing::Values(
        CaptureCase{"OtherKey", {{kEvB, false, false, 0}, {kEvB, true, false, 0}}, kAssignSingleKey, 0x30},
        CaptureCase{"TheKeyItself", {{kEvA, false, false, 0}, {kEvA, true, false, 0}}, kAssignDefault, 0},
        CaptureCase{"OneKeyOnly", {{kEvB, false, false, 0}, {kEvB, true, false, 0}, {kEvH, false, false, 0}},
                    kAssignSingleKey, 0x30},
        CaptureCase{"RepeatOfAnotherKeyIgnored", {{kEvB, false, false, 0}, {kEvH, false, true, 0}}, kAssignSingleKey,
                    0x30},
        CaptureCase{"PrintScreenOnReleaseOnly", {{kEvSysRq, true, false, 0}}, kAssignSingleKey, 0x137},
        CaptureCase{"WindowsKey", {{kEvLeftMeta, false, false, Qt::Key_Meta}}, kAssignSingleKey, 0x15B},
        CaptureCase{"EnterIsCapturedNotClosing", {{kEvEnter, false, false, Qt::Key_Return}}, kAssignSingleKey, 0x1C},
        // Escape held: its repeats and its release are taken with it.
        CaptureCase{"EscapeIsCapturedNotClosing",
                    {{kEvEsc, false, false, Qt::Key_Escape}, {kEvEsc, false, true, Qt::Key_Escape},
                     {kEvEsc, true, false, Qt::Key_Escape}},
                    kAssignSingleKey, 0x01},
        CaptureCase{"TabIsCapturedNotMovingOn", {{kEvTab, false, false, Qt::Key_Tab}, {kEvTab, true, false, Qt::Key_Tab}},
                    kAssignSingleKey, 0x0F},
        CaptureCase{"MediaKeyPassesBy", {{kEvVolumeUp, false, false, 0}, {kEvVolumeUp, true, false, 0}},
                    kAssignSingleKey, 0x2C, true}),
    [](const auto& param) { return std::string(param.param.name); });

// Keys the keyboard's key map cannot send are refused with a message naming them;
// the key keeps what it had. evdev codes: F13 183, Power 116, Sleep 142, Hanja 123.
struct TargetCase {
  int evdev;
  // The key code that evdev must be translated to, which need not be the same number: 183 becomes
  // 0x064.
  KeyCode code;
  bool accepted;
};

TEST_F(KeyEditorTest, CapturedKeysTheKeyMapCannotSendAreRefused) {
  const TargetCase cases[] = {
      {183, 0x064, false}, {116, 0x15E, false}, {142, 0x15F, false}, {123, 0x071, true}, {kEvB, 0x030, true}};
  for (const TargetCase& c : cases) {
    SCOPED_TRACE(c.evdev);
    // Checks the table against the key map before the editor is driven, so a changed map is
    // reported here and not as a confusing failure further down. Being an ASSERT, it also ends the
    // remaining cases.
    ASSERT_EQ(IsRemapTarget(c.code), c.accepted);
    SetEntry(0, KeyRowOf(0x1E), {kAssignSingleKey, 0, 0x2C});  // A sends Z
    // The host outlives each editor, so without this the message of one refused key would be
    // counted again in the next round.
    host.messages.clear();
    OpenKey(0x1E);
    Capture(c.evdev);
    // Read before OK, because a refused key must leave the old name in the line at once and not
    // only keep the old entry once stored.
    const QString shown = ControlAs<QLineEdit>(kKeyName)->text();
    Click(kOk);
    const KeyAssignment e = Entry(0, KeyRowOf(0x1E));
    EXPECT_EQ(e.type, kAssignSingleKey);
    EXPECT_EQ(e.value, c.accepted ? c.code : 0x2Cu);
    EXPECT_EQ(shown.toStdString(), KeyName(c.accepted ? c.code : KeyCode{0x2C}, 0));
    // Fatal on a mismatch, because the check below reads messages[0].
    ASSERT_EQ(host.messages.size(), c.accepted ? 0u : 1u);
    if (!c.accepted) {
      // Named as the search names it (F13 has no text of its own).
      EXPECT_NE(host.messages[0].find(FoundKeyName(c.code, 0)), std::string::npos) << host.messages[0];
    }
  }
}

// The mouse functions offered on the single-key tab are all targets the key map sends.
TEST_F(KeyEditorTest, EveryOfferedMouseFunctionIsARemapTarget) {
  OpenKey(0x1E);
  auto* mouse = ControlAs<QComboBox>(kMouseList);
  ASSERT_NE(mouse, nullptr);
  // The next test walks rows 0 to 4 with a literal 5, so a row added to the list has to be added
  // there as well.
  ASSERT_EQ(mouse->count(), 5);
  for (int i = 0; i < mouse->count(); ++i) {
    Click(kMouseOption);
    mouse->setCurrentIndex(i);
    // Apply stores and leaves the editor open, so a single editor can go through all the rows.
    Click(kApply);
    const KeyAssignment e = Entry(0, KeyRowOf(0x1E));
    EXPECT_EQ(e.type, kAssignSingleKey) << i;
    EXPECT_TRUE(IsRemapTarget(static_cast<KeyCode>(e.value))) << i << " " << e.value;
  }
}

// Each row of the mouse list is named as the key table names the key it assigns,
// and a key holding that assignment opens on that row.
TEST_F(KeyEditorTest, EachMouseRowIsNamedForItsKeyAndReopensOnIt) {
  const int index = KeyRowOf(0x1E);
  for (int row = 0; row < 5; ++row) {
    OpenKey(0x1E);
    auto* mouse = ControlAs<QComboBox>(kMouseList);
    Click(kMouseOption);
    mouse->setCurrentIndex(row);
    Click(kOk);
    const KeyAssignment e = Entry(0, index);
    ASSERT_EQ(e.type, kAssignSingleKey) << row;
    // The list can still be read after OK because closing only hides the editor; the fixture owns
    // it until the next OpenKey. From then on this pointer dangles, which is why the list is
    // fetched again for the second key.
    EXPECT_EQ(mouse->itemText(row).toStdString(), KeyName(static_cast<KeyCode>(e.value), 0)) << row;

    SetEntry(0, KeyRowOf(0x30), e);
    OpenKey(0x30);
    EXPECT_TRUE(ControlAs<QCheckBox>(kMouseOption)->isChecked()) << row;
    EXPECT_EQ(ControlAs<QComboBox>(kMouseList)->currentIndex(), row);
    // Open() builds the new editor before the assignment destroys the old one, so the old one is
    // closed first and two are never open together.
    editor->reject();
  }
}

// OK writes the entry even when nothing was edited. Type stays the default, but the extra field,
// set to 0 here, comes back filled with the G key's identifier.
TEST_F(KeyEditorTest, EmptyGKeyStoresTypeZeroWithItsIdentifier) {
  SetEntry(0, GKeyIndex(2), {kAssignDefault, 0, 0});  // identifier lost, as in an old file
  // Opened by table index, since OpenKey() starts from a key code. The 77 is a made-up button
  // number that must come back through EditorClosed().
  Open({GKeyIndex(2), 77, QRect(10, 10, 50, 25), false});
  EXPECT_TRUE(Control(kKeyName)->isVisible());
  EXPECT_TRUE(ControlAs<QLineEdit>(kKeyName)->text().isEmpty());
  // An empty entry is the key's default: the single-key tab, the default option.
  for (int id : {kSingleTab, kMacroTab, kMediaTab, kFunctionTab})
    EXPECT_EQ(ControlAs<CPngButton>(id)->IsSelected(), id == kSingleTab) << id;
  EXPECT_TRUE(ControlAs<QCheckBox>(kDefaultOption)->isChecked());
  Click(kOk);
  const KeyAssignment e = Entry(0, GKeyIndex(2));
  EXPECT_EQ(e.type, kAssignDefault);
  EXPECT_EQ(e.extra, GKeyIdentifier(2));
  EXPECT_EQ(host.closed, std::vector<int>{77});
}

// A launch-program entry opens showing the key-name line, like a single key. OK without a choice
// must then keep both halves of the assignment: the type in the key table and the path in the text
// slot numbered by GlobalEntryNumber().
TEST_F(KeyEditorTest, LaunchProgramFromAFileIsKeptWhenNothingIsChosen) {
  const int index = KeyRowOf(0x1E);
  SetEntry(0, index, {kAssignLaunchProgram, 0, 0});
  {
    // Held only for this block, so that the lock is free again when the editor, which is given the
    // same one, and Entry() run.
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().texts[GlobalEntryNumber(0, index)] = u"/usr/bin/gimp";
  }
  OpenKey(0x1E);
  EXPECT_TRUE(Control(kKeyName)->isVisible());
  Click(kOk);
  EXPECT_EQ(Entry(0, index).type, kAssignLaunchProgram);
  // Taken only after the Entry() call above, which locks the same lock for itself.
  std::scoped_lock lock(DocumentLock());
  EXPECT_EQ(WorkingDocument().texts[GlobalEntryNumber(0, index)], TextSlot(u"/usr/bin/gimp"));
}

TEST_F(KeyEditorTest, MouseMediaAndFunctionTabs) {
  OpenKey(0x1E);
  Click(kMouseOption);
  EXPECT_FALSE(Control(kKeyName)->isEnabled());
  ControlAs<QComboBox>(kMouseList)->setCurrentIndex(3);  // wheel up
  Click(kApply);
  // A mouse function is stored as a single key with a code of its own, so row 3 becomes 0x161. The
  // media and function lists below store the row number itself: row 5 is value 5 and row 10 is
  // value 10.
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignSingleKey, 0, 0x161}));
  EXPECT_FALSE(Control(kApply)->isEnabled());
  Click(kMediaTab);
  EXPECT_TRUE(Control(kMediaList)->isVisible());
  EXPECT_FALSE(Control(kKeyName)->isVisible());
  ControlAs<QComboBox>(kMediaList)->setCurrentIndex(5);
  Click(kApply);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignMediaKey, 0, 5}));
  Click(kFunctionTab);
  ControlAs<QComboBox>(kFunctionList)->setCurrentIndex(10);
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignFunctionKey, 0, 10}));
  // One notice for each store: two from Apply and one from OK. Moving between tabs and rows adds
  // none.
  EXPECT_EQ(host.changes, 3);
  // Opening again shows what was stored; Clear turns a single key back into the default.
  SetEntry(0, KeyRowOf(0x1E), {kAssignSingleKey, 0, 0x30});
  OpenKey(0x1E);
  EXPECT_EQ(ControlAs<QLineEdit>(kKeyName)->text(), "B");
  EXPECT_TRUE(ControlAs<CPngButton>(kSingleTab)->IsSelected());
  Click(kClear);
  EXPECT_TRUE(ControlAs<QLineEdit>(kKeyName)->text().isEmpty());
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).type, kAssignDefault);
}

// Looking at a tab is not an edit: Apply stays off and OK leaves the entry as it was.
TEST_F(KeyEditorTest, LookingAtTabsChangesNothing) {
  SetMacros({Macro(1, u"One")});
  const KeyAssignment before{kAssignSingleKey, 0, 0x2C};
  SetEntry(0, KeyRowOf(0x1E), before);
  OpenKey(0x1E);
  // The walk ends on the media tab on purpose. If OK stored whatever tab is in view, the
  // single-key entry would become a media key here.
  for (int tab : {kMacroTab, kMediaTab, kFunctionTab, kSingleTab, kMediaTab}) {
    Click(tab);
    EXPECT_FALSE(Control(kApply)->isEnabled()) << tab;
    EXPECT_TRUE(ControlAs<CPngButton>(tab)->IsSelected()) << tab;
  }
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), before);
  EXPECT_EQ(host.changes, 1);  // OK stores; the entry is unchanged
}

// The editor opens on the tab of the key's assignment, with that tab selected
// and, on the single-key tab, the option of the assignment checked.
TEST_F(KeyEditorTest, OpensOnTheTabOfTheAssignment) {
  SetMacros({Macro(1, u"One")});
  // An entry with the tab and option it must open on. Single keys appear twice because the type
  // alone does not decide: 0x30 selects the keyboard option and 0x161 the mouse option.
  struct Case {
    KeyAssignment entry;
    int tab;
    int option;  // 0: not on the single-key tab
  };
  const Case cases[] = {
      {{kAssignDefault, 0, 0}, kSingleTab, kDefaultOption},
      {{kAssignDisabled, 0, 0}, kSingleTab, kDisabledOption},
      {{kAssignSingleKey, 0, 0x30}, kSingleTab, kKeyboardOption},
      {{kAssignSingleKey, 0, 0x161}, kSingleTab, kMouseOption},
      {{kAssignPlayMacro, 1, 1}, kMacroTab, 0},
      {{kAssignMediaKey, 0, 4}, kMediaTab, 0},
      {{kAssignFunctionKey, 0, 2}, kFunctionTab, 0},
  };
  for (const Case& c : cases) {
    SetEntry(0, KeyRowOf(0x1E), c.entry);
    OpenKey(0x1E);
    for (int tab : {kSingleTab, kMacroTab, kMediaTab, kFunctionTab})
      EXPECT_EQ(ControlAs<CPngButton>(tab)->IsSelected(), tab == c.tab) << c.entry.type << " " << tab;
    // Requires the expected option to be checked and the others to be clear. For entries of the
    // other tabs the expected option is 0, so all four must be clear.
    for (int option : {kKeyboardOption, kMouseOption, kDefaultOption, kDisabledOption})
      EXPECT_EQ(ControlAs<QCheckBox>(option)->isChecked(), option == c.option) << c.entry.type << " " << option;
    editor->reject();
  }
}

// Default and Disabled are choices of the single-key tab, stored as the CLI's
// "default" and "disabled"; typing a key afterwards makes it a key again.
TEST_F(KeyEditorTest, DefaultAndDisabledAreOffered) {
  const int index = KeyRowOf(0x1E);
  // Starts from a media key, so choosing Disabled also has to replace an assignment that belongs
  // to another tab.
  SetEntry(0, index, {kAssignMediaKey, 0, 3});
  OpenKey(0x1E);
  Click(kSingleTab);
  Click(kDisabledOption);
  EXPECT_TRUE(Control(kApply)->isEnabled());
  Click(kOk);
  EXPECT_EQ(Entry(0, index).type, kAssignDisabled);

  OpenKey(0x1E);
  EXPECT_TRUE(ControlAs<QCheckBox>(kDisabledOption)->isChecked());
  Click(kDefaultOption);
  EXPECT_FALSE(ControlAs<QCheckBox>(kDisabledOption)->isChecked());
  Click(kOk);
  EXPECT_EQ(Entry(0, index).type, kAssignDefault);

  SetEntry(0, index, {kAssignDisabled, 0, 0});
  OpenKey(0x1E);
  Capture(kEvB);
  EXPECT_TRUE(ControlAs<QCheckBox>(kKeyboardOption)->isChecked());
  Click(kOk);
  EXPECT_EQ(Entry(0, index), (KeyAssignment{kAssignSingleKey, 0, 0x30}));
}

// Fills the list to its limit with ids 1 to 100, then asks for one more. The refusal must give one
// message and leave both the editor's macros and the combo box at 100.
TEST_F(KeyEditorTest, HundredFirstMacroIsRefused) {
  std::vector<MacroRecord> macros;
  for (std::uint16_t id = 1; id <= 100; ++id) macros.push_back(Macro(id, u"M" + QString::number(id).toStdU16String()));
  SetMacros(macros);
  OpenKey(0x1E, true);
  Click(kAddMacro);
  EXPECT_EQ(host.messages, std::vector<std::string>{"You can create at most 100 macros."});
  EXPECT_EQ(editor->Macros().size(), 100u);
  EXPECT_EQ(ControlAs<QComboBox>(kMacroList)->count(), 100);
}

TEST_F(KeyEditorTest, DeletingAMacroUsedInAnotherProfileAsks) {
  SetMacros({Macro(5, u"Used"), Macro(6, u"Free")});
  // The use is in table 2 while the editor works on table 0, so the search has to cover the other
  // tables. In a macro entry the extra field is the number of cycles and the value is the macro's
  // id, here 5, not its place in the list.
  SetEntry(2, KeyRowOf(0x30), {kAssignPlayMacro, 1, 5});
  OpenKey(0x1E, true);
  ASSERT_EQ(editor->SelectedMacro(), 0);
  host.answer = false;
  Click(kDeleteMacro);
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(editor->Macros().size(), 2u);
  host.answer = true;
  Click(kDeleteMacro);
  EXPECT_EQ(host.questions.size(), 2u);
  ASSERT_EQ(editor->Macros().size(), 1u);
  EXPECT_EQ(editor->Macros()[0].id, 6);
  // "Free" is used nowhere: no question.
  Click(kDeleteMacro);
  EXPECT_EQ(host.questions.size(), 2u);
  EXPECT_TRUE(editor->Macros().empty());
  Click(kOk);
  std::scoped_lock lock(DocumentLock());
  EXPECT_TRUE(WorkingDocument().macros.empty());
  // The key in the other table must not go on naming a deleted macro: by the time OK has stored
  // the list, its entry is back to the default.
  EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 2, KeyRowOf(0x30))->type, kAssignDefault);
}

TEST_F(KeyEditorTest, TypedNamesThatBeginAnotherNameAreReplaced) {
  SetMacros({Macro(1, u"Alpha"), Macro(2, u"Beta")});
  OpenKey(0x1E, true);
  auto* list = ControlAs<QComboBox>(kMacroList);
  // Types over the selected macro's name as a user would and returns the name the editor settled
  // on, which may differ from the typed one.
  auto rename = [&](const QString& typed) {
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), typed);
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);
    return editor->Macros()[static_cast<std::size_t>(editor->SelectedMacro())].name;
  };
  EXPECT_EQ(rename("Gamma"), u"Gamma");
  // "Be" begins "Beta", so it is not accepted and the macro gets a numbered name instead. That
  // uses up Macro1, so the macro added below becomes Macro2.
  EXPECT_EQ(rename("Be"), u"Macro1");
  EXPECT_EQ(list->itemText(0), "Macro1");
  EXPECT_TRUE(editor->isVisible());  // Enter does not close the editor
  Click(kAddMacro);
  EXPECT_EQ(editor->Macros().back().name, u"Macro2");
  Click(kOk);
  std::scoped_lock lock(DocumentLock());
  ASSERT_EQ(WorkingDocument().macros.size(), 3u);
  EXPECT_EQ(WorkingDocument().macros[0].name, u"Macro1");
}

// A typed delay and what is kept of it. Values are cut down to a multiple of 10, so 1234 gives
// 1230 and 7 gives 0. Above 40000 the limit is stored and a message shown; exactly 40000 passes
// without one.
struct DelayCase {
  const char* typed;
  std::uint32_t delay;
  bool message;
};
class DelayCell : public KeyEditorTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayCell, TypedDelaysKeepTheLimits) {
  SetMacros({Macro(1, u"One", {{100, 0x1E, 0}, {0, 0x1E, 1}})});
  OpenKey(0x1E, true);
  auto* list = ControlAs<QTreeWidget>(kActionList);
  QTreeWidgetItem* row = list->topLevelItem(0);
  ASSERT_NE(row, nullptr);
  QRect cell = list->visualItemRect(row);
  // A point inside the delay column: 10 pixels from the column's left edge, at mid-height of the
  // row, in the viewport coordinates that the clicks use.
  const QPoint at(list->header()->sectionViewportPosition(2) + 10, cell.center().y());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
  // The cell's line edit exists only while the cell is being edited, as a child of the viewport,
  // so it is looked up by object name after the double click.
  auto* edit = list->viewport()->findChild<QLineEdit*>("delayEditor");
  ASSERT_NE(edit, nullptr);
  edit->selectAll();
  QTest::keyClicks(edit, GetParam().typed);
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(editor->Actions().rows[0].delay, GetParam().delay);
  EXPECT_EQ(row->text(2), QString::number(GetParam().delay));
  EXPECT_EQ(host.messages.size(), GetParam().message ? 1u : 0u);
  if (GetParam().message) {
    EXPECT_EQ(host.messages[0], "A delay can be at most 40000 ms.");
  }
  EXPECT_TRUE(Control(kApply)->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Editor, DelayCell,
                         ::testing::Values(DelayCase{"70000", 40000, true}, DelayCase{"1234", 1230, false},
                                           DelayCase{"40000", 40000, false}, DelayCase{"7", 0, false}));

TEST_F(KeyEditorTest, KeyAndStateCellsOfferTheirLists) {
  SetMacros({Macro(1, u"One", {{100, 0x1E, 0}})});
  OpenKey(0x1E, true);
  auto* list = ControlAs<QTreeWidget>(kActionList);
  QTreeWidgetItem* row = list->topLevelItem(0);
  auto open = [&](int column) {
    const QPoint at(list->header()->sectionViewportPosition(column) + 10, list->visualItemRect(row).center().y());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    return list->viewport()->findChild<QComboBox*>(column == 0 ? "keyEditor" : "stateEditor");
  };
  QComboBox* keys = open(0);
  ASSERT_NE(keys, nullptr);
  EXPECT_EQ(keys->count(), kKeyListSize);
  EXPECT_EQ(keys->currentIndex(), ListPositionOfKeyCode(0x1E));
  const int bAt = ListPositionOfKeyCode(0x30);
  keys->setCurrentIndex(bAt);
  // Qt sends activated only when a user picks a row, not for setCurrentIndex(), so the test sends
  // it itself. The events processed next let any work queued by that choice finish before the row
  // is read.
  emit keys->activated(bAt);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->Actions().rows[0].key, 0x30);
  QComboBox* states = open(1);
  ASSERT_NE(states, nullptr);
  states->setCurrentIndex(1);
  emit states->activated(1);
  QCoreApplication::processEvents();
  EXPECT_EQ(editor->Actions().rows[0].state, kMacroRelease);
  EXPECT_EQ(row->text(1).toStdString(), "\u2191 " + LoadLangText("MACRO_STATE_RELEASE", 0));
}

// The limits act while typing, before the field is left: "0" turns into 1, and "300" into 255 by
// its last digit. The count is then stored in the entry's extra field, with the macro's id 1 as
// the value.
TEST_F(KeyEditorTest, CyclesStayWithinOneTo255) {
  SetMacros({Macro(1, u"One")});
  OpenKey(0x1E);
  Click(kMacroTab);
  auto* cycles = ControlAs<QLineEdit>(kCycles);
  cycles->clear();
  QTest::keyClicks(cycles, "0");
  EXPECT_EQ(cycles->text(), "1");
  cycles->clear();
  QTest::keyClicks(cycles, "300");
  EXPECT_EQ(cycles->text(), "255");
  Click(kOk);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)), (KeyAssignment{kAssignPlayMacro, 255, 1}));
}

TEST_F(KeyEditorTest, ActionButtonsEditTheList) {
  // The keys 1, 2 and 3 serve as labels for following the order.
  SetMacros({Macro(1, u"One", {{10, 1, 0}, {20, 2, 0}, {30, 3, 0}})});
  OpenKey(0x1E, true);
  auto* list = ControlAs<QTreeWidget>(kActionList);
  auto keys = [&] {
    std::vector<int> v;
    for (const auto& a : editor->Actions().rows) v.push_back(a.key);
    return v;
  };
  list->setCurrentItem(list->topLevelItem(0));
  Click(kBottom);
  EXPECT_EQ(keys(), (std::vector<int>{2, 3, 1}));
  // The selection has to travel with the moved row, because the next buttons act on it: Up then
  // moves key 1 from the end to the middle, and Delete removes that same key, leaving 2 and 3.
  EXPECT_EQ(list->currentItem(), list->topLevelItem(2));
  Click(kUp);
  EXPECT_EQ(keys(), (std::vector<int>{2, 1, 3}));
  Click(kDeleteAction);
  EXPECT_EQ(keys(), (std::vector<int>{2, 3}));
  host.answer = false;
  Click(kClearActions);
  EXPECT_EQ(keys().size(), 2u);
  host.answer = true;
  Click(kClearActions);
  EXPECT_TRUE(keys().empty());
  EXPECT_EQ(host.questions.size(), 2u);
}

TEST_F(KeyEditorTest, RecordingTurnsKeysAndClicksIntoActions) {
  SetMacros({Macro(1, u"One")});
  OpenKey(0x1E, true);
  Click(kRecord);
  ASSERT_TRUE(editor->Recording());
  // Recorded rows go to the selected macro, so choosing or adding another one is off until the
  // recording stops.
  EXPECT_FALSE(Control(kAddMacro)->isEnabled());
  EXPECT_FALSE(Control(kMacroList)->isEnabled());
  Tap(kEvH);
  Key(kEvI, false);
  Key(kEvI, false, true);  // held: the repeat is dropped
  Key(kEvI, true);
  Tap(kEvVolumeUp);  // media keys are not recorded
  Tap(kEvF1, Qt::Key_F1);  // recorded, and no help while recording
  // A right click anywhere is recorded; the left click on the stop button is not.
  QTest::mouseClick(editor->windowHandle(), Qt::RightButton, {}, QPoint(300, 400));
  // Clicked through the window like the right click, so the press takes the same path as clicks
  // that are recorded. geometry() is relative to the parent widget, so this position is right only
  // while the button is a direct child of the editor.
  const QPoint stop = Control(kRecord)->geometry().center();
  QTest::mouseClick(editor->windowHandle(), Qt::LeftButton, {}, stop);
  EXPECT_FALSE(editor->Recording());
  EXPECT_EQ(host.helps, 0);
  std::vector<std::pair<int, int>> rows;
  for (const auto& a : editor->Actions().rows) rows.emplace_back(a.key, a.state);
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{
                      {0x23, 0}, {0x23, 1}, {0x17, 0}, {0x17, 1}, {0x3B, 0}, {0x3B, 1}, {0x172, 0}, {0x172, 1}}));
  // Each row but the last carries a delay of 50, although the events were sent back to back.
  // Comparing i + 1 with the size also keeps an empty list from wrapping around, as size() - 1
  // would.
  for (std::size_t i = 0; i + 1 < editor->Actions().rows.size(); ++i) EXPECT_EQ(editor->Actions().rows[i].delay, 50u);
  EXPECT_EQ(editor->Actions().rows.back().delay, 0u);
  EXPECT_TRUE(Control(kAddMacro)->isEnabled());
  // Help now works; Escape is the close glyph: it asks about the recorded rows.
  Tap(kEvF1, Qt::Key_F1);
  EXPECT_EQ(host.helps, 1);
  Tap(kEvEsc, Qt::Key_Escape);
  EXPECT_EQ(host.closeQuestions, std::vector<std::string>{"MACRO_PROMPT_CLOSE_PENDING"});
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(KeyEditorTest, RecordDelayOptionIsKept) {
  SetMacros({Macro(1, u"One")});
  OpenKey(0x1E, true);
  EXPECT_FALSE(ControlAs<QCheckBox>(kRecordDelay)->isChecked());
  Click(kRecordDelay);
  EXPECT_EQ(ReadRecordDelayOption(0), 1);
  // The option is saved at the click, not by OK, so leaving through reject() must not undo it and
  // the next editor opens with it checked.
  editor->reject();
  OpenKey(0x1E, true);
  EXPECT_TRUE(ControlAs<QCheckBox>(kRecordDelay)->isChecked());
  Click(kRecordDelay);
  EXPECT_EQ(ReadRecordDelayOption(0), 0);
}

TEST_F(KeyEditorTest, MacroModeOffersOnlyTheMacroTabCentred) {
  OpenKey(0x1E, true);
  for (int id : {kSingleTab, kMediaTab, kFunctionTab, kClear}) {
    EXPECT_FALSE(Control(id)->isEnabled()) << id;
    EXPECT_FALSE(Control(id)->isVisible()) << id;
  }
  EXPECT_TRUE(Control(kMacroTab)->isVisible());
  EXPECT_TRUE(ControlAs<CPngButton>(kMacroTab)->IsSelected());
  EXPECT_TRUE(Control(kMacroList)->isVisible());
  EXPECT_EQ(editor->windowTitle().toStdString(), LoadLangText("MACRO_EDIT_TISHI", 0));
  const QRect screen = editor->screen()->availableGeometry();
  // One pixel of slack, because QRect::center() rounds to whole pixels and the two widths may
  // round differently. Only the horizontal position is checked.
  EXPECT_LE(std::abs(editor->geometry().center().x() - screen.center().x()), 1);
}

TEST_F(KeyEditorTest, LanguageChangeReloadsTexts) {
  OpenKey(0x1E);
  editor->SetLanguage(1);
  EXPECT_EQ(ControlAs<CPngButton>(kSingleTab)->text().toStdString(), LoadLangText("SINGLE_KEY", 1));
  // Reloading must replace the rows; adding the new language's names to the old ones would give a
  // larger count.
  EXPECT_EQ(ControlAs<QComboBox>(kMediaList)->count(), static_cast<int>(kMediaKeyCount));
  // Guards the check on the tab's text: if both languages had the same text, that check would pass
  // without any reload.
  EXPECT_NE(LoadLangText("SINGLE_KEY", 1), LoadLangText("SINGLE_KEY", 0));
}

TEST_F(KeyEditorTest, CloseIfOpenCancels) {
  KeyEditor::CloseIfOpen();  // nothing open: nothing happens
  OpenKey(0x1E);
  // Leaves a change that is not applied, so that the close below has something to drop: the result
  // is Rejected and the entry stays the default.
  Capture(kEvB);
  EXPECT_EQ(KeyEditor::OpenEditor(), editor.get());
  KeyEditor::CloseIfOpen();
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(KeyEditor::OpenEditor(), nullptr);
  EXPECT_EQ(editor->result(), QDialog::Rejected);
  EXPECT_EQ(Entry(0, KeyRowOf(0x1E)).type, kAssignDefault);
}

// Position of a key in the keyboard's key-map page.
std::size_t MatrixPosition(const DeviceLink& link, KeyCode code) {
  // Searches the factory map because it still says which key sits where; in an edited map the
  // position of A may hold another key's code.
  const auto factory = link.FactoryKeyMap();
  for (std::size_t p = 0; p < kKeyMapPositions; ++p)
    if (KeyCodeOfKeyMapEntry(KeyMapEntryAt(factory, p)) == code) return p;
  // Reports the failure without stopping, since a function that returns a value cannot use ASSERT.
  // The 0 returned next is also a real position, so later checks in the same test may fail as a
  // result.
  ADD_FAILURE() << "no position for " << code;
  return 0;
}

// Follows two edits the whole way: the editor stores them in the working document,
// FreezeAndUpload() sends that to the virtual keyboard, and the keyboard's memory is then read
// back and decoded.
TEST_F(KeyEditorTest, AppliedEditsReachTheKeyboard) {
  // A types B.
  OpenKey(0x1E);
  Capture(kEvB);
  Click(kOk);
  // B plays a new macro recorded from "hi".
  OpenKey(0x30);
  Click(kMacroTab);
  Click(kAddMacro);
  Click(kRecord);
  Tap(kEvH);
  Tap(kEvI);
  Click(kRecord);
  Click(kApply);  // Apply, then OK: the assignment survives the second apply
  Click(kOk);
  // The new macro is the first in the document and gets id 1, played for one cycle.
  EXPECT_EQ(Entry(0, KeyRowOf(0x30)), (KeyAssignment{kAssignPlayMacro, 1, 1}));
  ASSERT_EQ(FreezeAndUpload(*link, events, UploadScope::kAllProfiles), DEV_OK);
  const auto memory = Memory();
  EXPECT_EQ(KeyMapEntryAt(memory.pages[0], MatrixPosition(*link, 0x1E)), (KeyMapEntry{0x02, 0x02, 0x05}));
  EXPECT_EQ(KeyMapEntryAt(memory.pages[0], MatrixPosition(*link, 0x30)), (KeyMapEntry{0x05, 0x01, 0x00}));
  std::vector<MacroRecord> macros;
  ASSERT_EQ(DecodeMacroArea(memory.macroArea, macros, 0), 1);
  ASSERT_EQ(macros.size(), 1u);
  std::vector<std::pair<int, int>> rows;
  for (const auto& a : macros[0].actions) rows.emplace_back(a.key, a.state);
  EXPECT_EQ(rows, (std::vector<std::pair<int, int>>{{0x23, 0}, {0x23, 1}, {0x17, 0}, {0x17, 1}}));
}

}  // namespace
}  // namespace tarvolin::test

namespace tarvolin::test {
namespace {

// The on-screen-keyboard button follows what is installed on PATH.
TEST_F(KeyEditorTest, OnScreenKeyboardButtonNeedsAnInstalledKeyboard) {
  TempDir bin;
  const QByteArray path = qgetenv("PATH");
  // PATH becomes one empty folder, so a keyboard installed on the machine running the test cannot
  // be found.
  qputenv("PATH", QByteArray::fromStdString(bin.path().string()));
  OpenKey(0x1E);
  auto* osk = ControlAs<CPngButton>(kOsk);
  EXPECT_FALSE(osk->isEnabled());
  EXPECT_EQ(osk->TooltipText().toStdString(), LoadLangText("COMPOSITE_PROMPT_OSK_MISSING", 0));
  editor->reject();
  const auto florence = bin.path() / "florence";
  { std::ofstream(florence) << "#!/bin/sh\n"; }
  // A file written by ofstream gets no execute permission; owner_all adds it, as a program on PATH
  // needs.
  std::filesystem::permissions(florence, std::filesystem::perms::owner_all);
  OpenKey(0x1E);
  // Fetched again because the earlier button was destroyed with the first editor.
  osk = ControlAs<CPngButton>(kOsk);
  EXPECT_TRUE(osk->isEnabled());
  EXPECT_EQ(osk->TooltipText().toStdString(), LoadLangText("COMPOSITE_PROMPT_OSK", 0));
  // Reached even after a failed check, because this test uses only EXPECT. An ASSERT added above
  // would return early and leave later tests in the process with the replaced PATH.
  qputenv("PATH", path);
}

}  // namespace
}  // namespace tarvolin::test
