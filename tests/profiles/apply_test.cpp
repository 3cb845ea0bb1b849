// Apply against the virtual keyboard: the save, the upload, the Apply button and
// the busy indicator, with faults injected by the keyboard.
#include <gtest/gtest.h>

#include "core/document/apply.h"
#include "core/document/document_keys.h"
#include "core/document/profile_store.h"
#include "core/keys/key_map.h"
#include "profiles/profile_test_support.h"

namespace tarvolin {
namespace {

using test::ProfileTest;

class ApplyTest : public ProfileTest {
 protected:
  // A connected keyboard read into the profile file and the working document.
  void ConnectAndReload(const vkbd::FactoryOptions& options = {}) {
    Connect(options);
    ASSERT_EQ(LoadWorkingDocumentFromKeyboard(*link), 1);
    // Drops the frames of the initial read, so later frame checks see only what Apply sends.
    ClearFrames();
  }
  static bool ValidProfileFile() {
    Document doc;
    return ReadDocumentFile(ProfilePath(), doc) == 1;
  }
};

// Nothing is pending, so Apply succeeds without sending a frame or changing the profile file, yet
// the indicator still starts and stops as a pair.
TEST_F(ApplyTest, WithoutPendingChangesOnlyTheBusyIndicatorRuns) {
  ConnectAndReload();
  const auto before = FileBytes(ProfilePath());
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 1);
  EXPECT_EQ(host.progress, (std::vector<std::string>{"start", "stop"}));
  EXPECT_TRUE(Frames().empty());
  EXPECT_TRUE(FileBytes(ProfilePath()) == before);
}

TEST_F(ApplyTest, PendingChangesAreSavedAndSentToTheActiveProfile) {
  vkbd::FactoryOptions options;
  options.activeProfile = 1;
  ConnectAndReload(options);
  // This key's entry is number 19 of a page, which is the index read back from the keyboard's
  // memory below.
  AssignWorking(1, KeyRowOf(0x01E), kAssignSingleKey, 0x15C);
  AssignWorking(2, KeyRowOf(0x01E), kAssignDisabled, 0);  // not the active profile: not sent
  host.pending = true;
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 1);
  EXPECT_FALSE(host.pending);
  EXPECT_EQ(host.progress, (std::vector<std::string>{"start", "stop"}));
  EXPECT_TRUE(FileBytes(ProfilePath()) == WorkingBytes());
  // Repeated commands count as one run: the ten page frames checked next appear here as a single
  // kCmdWriteKeyPage.
  EXPECT_EQ(CommandRuns(), (std::vector<std::uint8_t>{kCmdBegin, kCmdWriteMacroArea, kCmdWriteKeyPage, kCmdEnd}));
  EXPECT_EQ(FramesOf(kCmdWriteKeyPage), 10u);
  const auto memory = Memory();
  EXPECT_EQ(KeyMapEntryAt(memory.pages[1], 19), (KeyMapEntry{0x02, 0x01, 0x80}));
  // Profile 2 was edited in the working document and saved to the file, but its page on the
  // keyboard still holds the factory map.
  EXPECT_EQ(memory.pages[2], link->FactoryKeyMap());
}

TEST_F(ApplyTest, UnpluggedKeyboardLeavesApplyEnabledAndTheFileSaved) {
  ConnectAndReload();
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  host.pending = true;
  keyboard->Unplug();
  // The file matches the working document although the upload fails, so saving does not depend on
  // the keyboard. Pending stays set, which lets the user apply again.
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 0);
  EXPECT_TRUE(host.pending);
  EXPECT_TRUE(FileBytes(ProfilePath()) == WorkingBytes());
}

TEST_F(ApplyTest, MissingProfileFileStillWritesTheKeyboard) {
  ConnectAndReload();
  std::filesystem::remove(ProfilePath());
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  host.pending = true;
  // The result is 0 because the save fails, and the file is not created anew. The upload still
  // runs, as the cleared key entry in the keyboard's memory shows, and pending stays set for the
  // unsaved part.
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 0);
  EXPECT_TRUE(host.pending);
  EXPECT_FALSE(std::filesystem::exists(ProfilePath()));
  EXPECT_EQ(KeyMapEntryAt(Memory().pages[0], 19), (KeyMapEntry{0, 0, 0}));
}

TEST_F(ApplyTest, KeyboardRefusingAMiddleFrameIsAFailureAndTheFileStaysWhole) {
  // Frames of an active-profile Apply with one 30-action macro (16 + 2 + 124 =
  // 142 bytes): 1 begin, 2..4 macro area, 5..14 page, 15 end.
  for (const char* fault : {"status:FE@3", "status:FF@9", "status:FE@14"}) {
    // The three faults hit a macro area frame (3), a frame inside the page (9) and the last page
    // frame (14).
    SCOPED_TRACE(fault);
    ConnectAndReload();
    {
      // The inner scope holds the document lock for the edit only and releases it before Apply is
      // called.
      std::scoped_lock lock(DocumentLock());
      std::vector<MacroAction> actions(30, MacroAction{10, 0x01E, kMacroPress});
      WorkingDocument().macros = {Macro(1, u"m", actions)};
      Assign(WorkingDocument(), 0, KeyRowOf(0x01E), kAssignPlayMacro, 1);
    }
    host.pending = true;
    ASSERT_NO_FATAL_FAILURE(AddFault(fault));
    EXPECT_EQ(ApplyToKeyboard(*link, events, host), 0);
    EXPECT_TRUE(host.pending);
    EXPECT_TRUE(ValidProfileFile());
    EXPECT_TRUE(FileBytes(ProfilePath()) == WorkingBytes());
    // The end command is still the last frame after a refusal, so the keyboard is not left inside
    // a begun transfer.
    EXPECT_EQ(Frames().back().command, kCmdEnd);
    // Apply again once the keyboard answers: now it succeeds.
    EXPECT_EQ(ApplyToKeyboard(*link, events, host), 1);
    EXPECT_FALSE(host.pending);
    // The last byte is the macro's position in the list, not its id: macro 1 sits at position 0.
    EXPECT_EQ(KeyMapEntryAt(Memory().pages[0], 19), (KeyMapEntry{0x05, 0x01, 0x00}));
  }
}

TEST_F(ApplyTest, MovedMacrosRewriteTheOtherProfilesPages) {
  Connect();
  // The keyboard holds macros 1 and 2; a key of profile 1 plays macro 2.
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().macros = {Macro(1, u"one", {{0, 0x01E, kMacroPress}}), Macro(2, u"two", {{0, 0x030, kMacroPress}})};
    // The document refers to the macro by id 2, while the key page stores its position. That is 1
    // behind macro 1, hence the entry {0x05, 0x01, 0x01} checked below.
    Assign(WorkingDocument(), 1, KeyRowOf(0x02E), kAssignPlayMacro, 2);
  }
  ASSERT_EQ(FreezeAndUpload(*link, events, UploadScope::kAllProfiles), DEV_OK);
  // Reading the keyboard back makes the working document match what it holds, including the macro
  // positions that the later Apply has to compare with.
  ASSERT_EQ(LoadWorkingDocumentFromKeyboard(*link), 1);
  EXPECT_EQ(KeyMapEntryAt(Memory().pages[1], 36), (KeyMapEntry{0x05, 0x01, 0x01}));

  // On profile 0 the first macro is deleted: macro 2 moves to position 0.
  {
    std::scoped_lock lock(DocumentLock());
    std::vector<MacroRecord> list = WorkingDocument().macros;
    list.erase(list.begin());
    // Goes through ReplaceMacroList rather than assigning the list directly; the key that plays
    // macro 2 must still play it after the move.
    ASSERT_GE(ReplaceMacroList(WorkingDocument(), list), 0);
  }
  host.pending = true;
  ClearFrames();
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 1);
  // Three pages of ten frames each. The page of profile 1 has to be rewritten although profile 0
  // is active, since its entry would otherwise still name position 1, where macro 2 no longer is.
  EXPECT_EQ(FramesOf(kCmdWriteKeyPage), 30u);
  EXPECT_EQ(KeyMapEntryAt(Memory().pages[1], 36), (KeyMapEntry{0x05, 0x01, 0x00}));

  // Unchanged positions: only the active page again.
  AssignWorking(0, KeyRowOf(0x01E), kAssignDisabled, 0);
  host.pending = true;
  ClearFrames();
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 1);
  // With the macro order unchanged the stored positions stay valid, so one page of ten frames is
  // enough.
  EXPECT_EQ(FramesOf(kCmdWriteKeyPage), 10u);
}

TEST_F(ApplyTest, MacrosTooLongSendNoPage) {
  vkbd::FactoryOptions options;
  // Shrinks the keyboard's macro memory so that the 40 actions below do not fit.
  options.macroUnits = 1;
  ConnectAndReload(options);
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().macros = {Macro(1, u"long", std::vector<MacroAction>(40, MacroAction{10, 0x01E, kMacroPress}))};
  }
  host.pending = true;
  EXPECT_EQ(ApplyToKeyboard(*link, events, host), 0);
  EXPECT_TRUE(host.pending);
  EXPECT_EQ(events.messages, std::vector<std::string>{"EXTRA_MACRO_TOO_LONG"});
  // Not even the begin command goes out: the length is checked before the transfer starts, so the
  // keyboard keeps its old macros and pages.
  EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace tarvolin
