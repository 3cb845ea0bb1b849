// Reading the keyboard into the profile file, reloading the working document, and
// switching the hardware profile, against the virtual keyboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/document/apply.h"
#include "core/document/document_keys.h"
#include "core/document/profile_store.h"
#include "core/keys/key_map.h"
#include "core/keys/macro_area.h"
#include "profiles/profile_test_support.h"

namespace tarvolin {
namespace {

using test::ProfileTest;

// Moves assignments and macros between the working document, the virtual keyboard and the profile
// file, and checks them after reading, reloading or switching profiles. Tests that upload edits
// first change the working document under DocumentLock, then send it with FreezeAndUpload and read
// the result back from the keyboard. Injected faults and damaged macro areas show that a failed
// read leaves its target as it was. The last tests decode keyboard images directly, with no
// device.
class ProfileStoreTest : public ProfileTest {};

TEST_F(ProfileStoreTest, FreshKeyboardReadsBackAsDefaultsWithoutMacros) {
  Connect();
  // A macro area that does not start with 0x55AA holds no macros.
  ASSERT_TRUE(keyboard->Edit([](vkbd::FirmwareMemory& m) { std::fill(m.macroArea.begin(), m.macroArea.end(), 0x5A); }));
  test::TempDir dir;
  const std::string path = (dir / "back.tvl").string();
  ASSERT_EQ(ReadKeyboardToFile(*link, path), 1);
  Document doc;
  ASSERT_EQ(ReadDocumentFile(path, doc), 1);
  EXPECT_TRUE(doc.macros.empty());
  for (int t = 0; t < kKeyTableCount; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      const KeyAssignment& e = *KeyAssignmentAt(doc, t, i);
      EXPECT_EQ(e.type, kAssignDefault);
      // Key tables 0..2 carry the G identifiers; table 3 is all zero.
      EXPECT_EQ(e.extra, t < 3 ? GIdentifierOfIndex(i) : 0) << t << ' ' << i;
    }
  }
  // Without framing: three pages of ten frames, then the area's 16-byte header.
  EXPECT_EQ(CommandRuns(), (std::vector<std::uint8_t>{kCmdReadKeyPage, kCmdReadMacroArea}));
  // The header alone shows that there are no macros, so no frame is spent on the rest of the area.
  EXPECT_EQ(FramesOf(kCmdReadMacroArea), 1u);
}

TEST_F(ProfileStoreTest, AssignmentsAndMacrosSurviveUploadAndReadBack) {
  Connect();
  {
    std::scoped_lock lock(DocumentLock());
    Document& doc = WorkingDocument();
    // Combo holds one key across the press and release of another, so the order of actions
    // matters, and the delay 40000 lies above 32767, which a signed 16-bit value could not carry.
    doc.macros = {Macro(1, u"Combo", {{100, 0x02A, kMacroPress}, {20, 0x01E, kMacroPress},
                                      {30, 0x01E, kMacroRelease}, {0, 0x02A, kMacroRelease}}),
                  Macro(2, u"Clicks", {{0, 0x171, kMacroPress}, {40000, 0x171, kMacroRelease}})};
    Assign(doc, 0, KeyRowOf(0x01E), kAssignSingleKey, 0x030);
    Assign(doc, 0, 0x100, kAssignPlayMacro, 2);        // G1
    Assign(doc, 1, KeyRowOf(0x11D), kAssignMediaKey, 7);
    Assign(doc, 1, 0x108, kAssignStopMacro, 0);        // G9
    Assign(doc, 2, KeyRowOf(0x03B), kAssignFunctionKey, 4);
    Assign(doc, 2, KeyRowOf(0x039), kAssignSingleKey, 0x162);
    Assign(doc, 2, KeyRowOf(0x010), kAssignDisabled, 0);
  }
  ASSERT_EQ(FreezeAndUpload(*link, events, UploadScope::kAllProfiles), DEV_OK);
  test::TempDir dir;
  const std::string path = (dir / "back.tvl").string();
  ASSERT_EQ(ReadKeyboardToFile(*link, path), 1);
  Document back;
  ASSERT_EQ(ReadDocumentFile(path, back), 1);
  std::scoped_lock lock(DocumentLock());
  const Document& sent = WorkingDocument();
  // Only tables 0 to 2 are compared, since the keyboard has one page for each of the three
  // profiles and table 3 reads back as zero.
  for (int t = 0; t < 3; ++t) {
    for (int i = 0; i < kEntriesPerTable; ++i) {
      EXPECT_EQ(KeyAssignmentAt(back, t, i)->type, KeyAssignmentAt(sent, t, i)->type) << t << ' ' << i;
      EXPECT_EQ(KeyAssignmentAt(back, t, i)->value, KeyAssignmentAt(sent, t, i)->value) << t << ' ' << i;
    }
  }
  EXPECT_TRUE(back.macros == sent.macros);
}

TEST_F(ProfileStoreTest, FailedReadLeavesTheFileAsItWas) {
  const char* faults[] = {"status:FE@1", "status:FE@15", "status:FE@31", "status:FF@32"};
  for (const char* fault : faults) {
    SCOPED_TRACE(fault);
    Connect();
    test::TempDir dir;
    const auto path = dir / "keep.tvl";
    test::WriteFile(path, "old contents");
    // Frames: 1..30 the pages, 31 the area header, 32.. the area.
    ASSERT_EQ(FreezeAndUpload(*link, events, UploadScope::kAllProfiles), DEV_OK);  // give it a macro area
    // Added after the upload, so that the read meets the fault and the upload does not. At ten
    // frames a page, frame 1 is in the first page and 15 in the second.
    ASSERT_NO_FATAL_FAILURE(AddFault(fault));
    EXPECT_EQ(ReadKeyboardToFile(*link, path.string()), 0);
    EXPECT_EQ(test::ReadFile(path), "old contents");
  }
}

TEST_F(ProfileStoreTest, DamagedMacroAreaFailsTheReadBack) {
  Connect();
  test::TempDir dir;
  const auto path = dir / "keep.tvl";
  test::WriteFile(path, "old contents");
  // A 0x55AA header that claims 200 macros in a 40-byte image.
  ASSERT_TRUE(keyboard->Edit([](vkbd::FirmwareMemory& m) {
    // After the 16-byte header, 40 bytes leave 24, far too few for 200 macros, so the read has to
    // fail rather than run past the image.
    const std::uint8_t head[] = {0xAA, 0x55, 40, 0, 200, 0, 1, 0};
    std::copy(std::begin(head), std::end(head), m.macroArea.begin());
  }));
  EXPECT_EQ(ReadKeyboardToFile(*link, path.string()), 0);
  EXPECT_EQ(test::ReadFile(path), "old contents");
}

TEST_F(ProfileStoreTest, ReloadMakesTheProfileFileAndTheWorkingDocumentTheKeyboards) {
  Connect();
  {
    std::scoped_lock lock(DocumentLock());
    Assign(WorkingDocument(), 1, KeyRowOf(0x01E), kAssignDisabled, 0);
  }
  ASSERT_EQ(FreezeAndUpload(*link, events, UploadScope::kAllProfiles), DEV_OK);
  {
    std::scoped_lock lock(DocumentLock());
    // Resetting the working document first means the disabled A found below can only have come
    // from the keyboard.
    WorkingDocument() = NewDocumentValue();
  }
  host.pending = true;
  EXPECT_EQ(ReloadFromKeyboard(*link, host, false), 1);
  EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 1, KeyRowOf(0x01E))->type, kAssignDisabled);
  EXPECT_TRUE(FileBytes(ProfilePath()) == WorkingBytes());
  EXPECT_FALSE(host.pending);
  EXPECT_EQ(host.buttons.size(), 114u);  // nine G buttons and 105 key buttons

  // With true as its last argument the reload leaves the pending mark alone, where false cleared
  // it above.
  host.pending = true;
  ReloadFromKeyboard(*link, host, true);
  EXPECT_TRUE(host.pending);
}

TEST_F(ProfileStoreTest, ReloadWithoutKeyboardGivesANewDocumentAndKeepsTheFile) {
  Connect();
  ASSERT_EQ(ReloadFromKeyboard(*link, host, false), 1);
  const auto before = FileBytes(ProfilePath());
  // This edit makes the working document differ from both the file and a new document, so the
  // checks below can tell a reset from no change and show that the file was not rewritten.
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  keyboard->Unplug();
  link->SetActiveProfileCache(-1);
  EXPECT_EQ(LoadWorkingDocumentFromKeyboard(*link), 0);
  EXPECT_TRUE(WorkingBytes() == Encoded(NewDocumentValue()));
  EXPECT_TRUE(FileBytes(ProfilePath()) == before);
}

TEST_F(ProfileStoreTest, SwitchWithoutPendingChanges) {
  Connect();
  ReloadFromKeyboard(*link, host, false);
  // Drops the frames of the reload, so the count of page writes below covers the switch alone.
  ClearFrames();
  EXPECT_EQ(SelectProfile(*link, events, host, 1), 1);
  EXPECT_EQ(Memory().info[kInfoActiveProfileOffset], 1);
  EXPECT_EQ(host.managerRows, std::vector<int>{1});
  EXPECT_EQ(host.menus, 1);
  EXPECT_EQ(FramesOf(kCmdWriteKeyPage), 0u);
  EXPECT_TRUE(events.questions.empty());

  EXPECT_EQ(SelectProfile(*link, events, host, 7), 1);  // 3 and more select profile 0
  EXPECT_EQ(Memory().info[kInfoActiveProfileOffset], 0);
  EXPECT_EQ(SelectProfile(*link, events, host, -1), 1);  // selects nothing
  EXPECT_EQ(Memory().info[kInfoActiveProfileOffset], 0);
}

TEST_F(ProfileStoreTest, SwitchRefusedWhileTheKeyEditorIsOpen) {
  Connect();
  // An open editor must stop the switch before the keyboard is told to change, so its active
  // profile stays 0 and the user gets one message.
  host.editorOpen = true;
  EXPECT_EQ(SelectProfile(*link, events, host, 2), 0);
  EXPECT_EQ(events.messages, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(Memory().info[kInfoActiveProfileOffset], 0);
}

TEST_F(ProfileStoreTest, AnsweringNoDiscardsTheEditsThenSwitches) {
  Connect();
  ReloadFromKeyboard(*link, host, false);
  // Taken before the edit; answering no must bring back exactly these bytes.
  const auto saved = WorkingBytes();
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  host.pending = true;
  events.answer = false;
  ClearFrames();
  EXPECT_EQ(SelectProfile(*link, events, host, 2), 1);
  EXPECT_EQ(events.questions, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
  EXPECT_TRUE(WorkingBytes() == saved);
  EXPECT_FALSE(host.pending);
  EXPECT_EQ(Memory().info[kInfoActiveProfileOffset], 2);
  // The discarded edit must not reach the keyboard on the way.
  EXPECT_EQ(FramesOf(kCmdWriteKeyPage), 0u);
}

TEST_F(ProfileStoreTest, AnsweringYesAppliesToTheOldProfileThenSwitches) {
  Connect();
  ReloadFromKeyboard(*link, host, false);
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  host.pending = true;
  events.answer = true;
  EXPECT_EQ(SelectProfile(*link, events, host, 2), 1);
  EXPECT_FALSE(host.pending);
  const auto memory = Memory();
  // The edit belongs to page 0, although profile 2 is active by now: the changes go to the old
  // profile before the switch.
  EXPECT_EQ(KeyMapEntryAt(memory.pages[0], 19), (KeyMapEntry{0, 0, 0}));  // A disabled in profile 0
  EXPECT_EQ(memory.info[kInfoActiveProfileOffset], 2);
  EXPECT_TRUE(FileBytes(ProfilePath()) == WorkingBytes());
}

}  // namespace
}  // namespace tarvolin

namespace tarvolin {
namespace {

// Found by the read-back fuzzer: a macro name holding a zero did not survive the
// profile file, which ends names at their first zero.
TEST(DocumentFromKeyboardImages, MacroNamesEndAtTheirFirstZeroAsInTheProfileFile) {
  KeyboardImages images;
  images.pages.fill(BuiltInFactoryKeyMap());
  images.macroArea = {0xAA, 0x55, 0x22, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x00, 0x00, 0x00, 0x12, 0x00, 0x02, 0x00, 0x01, 0x02, 0x05, 0x80,
                      0x02, 0x04, 0x03, 0x00, 0x02, 0x04, 0x00, 0x00, 0x69, 0x00};
  Document doc;
  ASSERT_EQ(DocumentFromKeyboardImages(images, BuiltInFactoryKeyMap(), 0, doc), 1);
  ASSERT_EQ(doc.macros.size(), 1u);
  // The name is cut while the images are decoded, not only when the file is written; otherwise the
  // comparison after encoding and decoding would differ.
  EXPECT_EQ(doc.macros[0].name, u"");
  EXPECT_EQ(doc.macros[0].actions.size(), 2u);
  std::vector<std::uint8_t> bytes;
  ASSERT_EQ(EncodeDocument(doc, bytes), 1);
  Document back;
  ASSERT_EQ(DecodeDocument(bytes, back), 1);
  EXPECT_TRUE(back.macros == doc.macros);
}

TEST(DocumentFromKeyboardImages, DamagedAreaLeavesTheOutputAlone) {
  KeyboardImages images;
  images.pages.fill(BuiltInFactoryKeyMap());
  images.macroArea = {0xAA, 0x55, 0x40, 0x00, 0x01, 0x00, 0x01, 0x00};  // states 64 bytes, has 8
  Document doc = NewDocumentValue();
  // The one macro marks the output, so a call that cleared it before failing would be noticed.
  doc.macros.resize(1);
  EXPECT_EQ(DocumentFromKeyboardImages(images, BuiltInFactoryKeyMap(), 0, doc), 0);
  EXPECT_EQ(doc.macros.size(), 1u);
}

}  // namespace
}  // namespace tarvolin
