// The upload against the virtual keyboard: frame order, capacity rules, the bytes
// that land in the keyboard, and the result when a command of the sequence fails.
#include <gtest/gtest.h>

#include "core/document/config_document.h"
#include "core/document/document_encode.h"
#include "core/document/document_keys.h"
#include "core/document/key_map_upload.h"
#include "core/keys/key_map.h"
#include "core/keys/macro_area.h"
#include "profiles/keyboard_fixture.h"
#include "vkbd/fault_plan.h"

namespace tarvolin {
namespace {

using test::KeyboardTest;

// Builds a macro of alternating presses and releases that starts with a press, so an odd action
// count ends on a press without its release. The name is nameChars times the letter n, and 0 gives
// an empty name. These two counts alone set how much room the record takes in the size tests.
MacroRecord Macro(std::uint16_t id, std::size_t actions, std::size_t nameChars) {
  MacroRecord m;
  m.id = id;
  m.cycles = 2;
  m.name = std::u16string(nameChars, u'n');
  for (std::size_t i = 0; i < actions; ++i) {
    m.actions.push_back({10, 0x01E, static_cast<std::uint16_t>(i % 2 ? kMacroRelease : kMacroPress)});
  }
  return m;
}

class UploadTest : public KeyboardTest {
 protected:
  // Replaces the whole snapshot, key assignments included, so a test has to call this before
  // Assign. The lock is held only until the method returns.
  void SetSnapshot(std::vector<MacroRecord> macros) {
    std::scoped_lock lock(SnapshotLock());
    AppliedSnapshot() = NewDocumentValue();
    AppliedSnapshot().macros = std::move(macros);
  }
  // The index is a key row, not a key code, so callers pass the code through KeyRowOf first. A
  // failed ASSERT leaves only this helper, and the test itself goes on.
  void Assign(int table, int index, std::uint16_t type, std::uint32_t value) {
    std::scoped_lock lock(SnapshotLock());
    KeyAssignment* e = KeyAssignmentAt(AppliedSnapshot(), table, index);
    ASSERT_NE(e, nullptr);
    e->type = type;
    e->value = value;
  }
  // A spec that does not parse ends this helper alone. The caller wraps the call in
  // ASSERT_NO_FATAL_FAILURE, since otherwise the case would run on without its fault.
  void AddFault(const char* text) {
    std::string error;
    const auto spec = vkbd::ParseFaultSpec(text, &error);
    ASSERT_TRUE(spec) << error;
    keyboard->AddFault(*spec);
  }
  // The bytes of all macro-area frames, in order.
  std::vector<std::uint8_t> SentMacroArea() {
    // The data is joined in sending order without looking at the frames' offsets, so frames sent
    // in the wrong order show up as misplaced bytes.
    std::vector<std::uint8_t> bytes;
    for (const auto& f : Frames()) {
      if (f.command == kCmdWriteMacroArea) bytes.insert(bytes.end(), f.data.begin(), f.data.end());
    }
    return bytes;
  }
  std::vector<std::uint16_t> PageOffsets() {
    std::vector<std::uint16_t> offsets;
    for (const auto& f : Frames()) {
      if (f.command == kCmdWriteKeyPage) offsets.push_back(f.offset);
    }
    return offsets;
  }
};

TEST_F(UploadTest, AllProfilesSendOneMacroAreaAndPagesZeroOneTwoBetweenBeginAndEnd) {
  Connect();
  SetSnapshot({Macro(1, 4, 3)});
  ASSERT_EQ(UploadKeyMaps(*link, events, true), DEV_OK);
  EXPECT_EQ(CommandRuns(), (std::vector<std::uint8_t>{kCmdBegin, kCmdWriteMacroArea, kCmdWriteKeyPage, kCmdEnd}));
  std::vector<std::uint16_t> expected;
  // A page is 512 bytes and goes out in steps of 56: offsets 0, 56 and so on up to 504, ten
  // frames, with 8 bytes left for the last one. Page 1 starts at 512 and page 2 at 1024.
  for (int page = 0; page < 3; ++page) {
    for (int o = 0; o < 512; o += 56) expected.push_back(static_cast<std::uint16_t>(page * 512 + o));
  }
  EXPECT_EQ(PageOffsets(), expected);
  // CommandRuns folds neighbouring frames of one command into a single item, so a doubled begin or
  // end would go unseen above. Counting the frames catches it.
  int begins = 0, ends = 0;
  for (const auto& f : Frames()) {
    begins += f.command == kCmdBegin;
    ends += f.command == kCmdEnd;
  }
  EXPECT_EQ(begins, 1);
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(events.messages.empty());
}

TEST_F(UploadTest, ActiveScopeSendsOnlyTheActivePage) {
  vkbd::FactoryOptions options;
  options.activeProfile = 2;
  Connect(options);
  SetSnapshot({});
  ASSERT_EQ(UploadKeyMaps(*link, events, false), DEV_OK);
  const auto offsets = PageOffsets();
  // Profile 2 starts at 2 x 512 = 1024, and its tenth and last frame is at 1024 + 504 = 1528.
  ASSERT_EQ(offsets.size(), 10u);
  EXPECT_EQ(offsets.front(), 1024);
  EXPECT_EQ(offsets.back(), 1528);
  // An empty list is the 16-byte header alone.
  EXPECT_EQ(SentMacroArea(), (std::vector<std::uint8_t>{0xAA, 0x55, 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(UploadTest, AssignmentsLandInTheKeyboardsPages) {
  Connect();
  SetSnapshot({});
  // The factory page serves as the expectation for the untouched pages 0 and 2, and as the base on
  // which the four changes of page 1 are laid.
  const KeyMapPageBytes factory = link->FactoryKeyMap();
  Assign(1, KeyRowOf(0x01E), kAssignSingleKey, 0x15C);  // A -> Right Win
  Assign(1, KeyRowOf(0x030), kAssignSingleKey, 0x01E);  // B -> A
  Assign(1, KeyRowOf(0x02E), kAssignMediaKey, 7);       // C -> Mute
  Assign(1, KeyRowOf(0x020), kAssignMediaKey, 14);      // D -> WWW Search
  ASSERT_EQ(UploadKeyMaps(*link, events, true), DEV_OK);
  const auto memory = Memory();
  EXPECT_EQ(memory.pages[0], factory);
  EXPECT_EQ(memory.pages[2], factory);
  KeyMapPageBytes expected = factory;
  // The entry number is the key's place in the keyboard's page and differs from the row given to
  // Assign: A is row 30 but entry 19.
  SetKeyMapEntry(expected, 19, {0x02, 0x01, 0x80});
  SetKeyMapEntry(expected, 52, {0x02, 0x02, 0x04});
  // A media assignment holds an index into MediaKeyList, while the keyboard gets the consumer
  // usage, low byte first. Index 7 has usage 0x0E2 and gives E2 00; index 14 has usage 0x221 and
  // gives 21 02.
  SetKeyMapEntry(expected, 36, {0x03, 0xE2, 0x00});
  SetKeyMapEntry(expected, 35, {0x03, 0x21, 0x02});
  EXPECT_EQ(memory.pages[1], expected);
}

TEST_F(UploadTest, NamesLeftOutWhenOnlyTheImageWithoutThemFits) {
  vkbd::FactoryOptions options;
  options.macroUnits = 8;  // 1024 bytes
  Connect(options);
  // 16 + 2 x 2 + 2 x (4 x 109 + 4) = 900 bytes; names add 2 x 2 x 50 = 200: 1100.
  SetSnapshot({Macro(1, 109, 50), Macro(2, 109, 50)});
  {
    // The test means something only while the 1024 bytes of capacity lie between the two sizes, so
    // both are checked first. The inner block gives the lock back before the upload starts.
    std::scoped_lock lock(SnapshotLock());
    const MacroAreaSize sizes = MacroAreaSizes(AppliedSnapshot());
    ASSERT_EQ(sizes.withoutNames, 900u);
    ASSERT_EQ(sizes.withNames, 1100u);
  }
  ASSERT_EQ(UploadKeyMaps(*link, events, false), DEV_OK);
  const auto area = SentMacroArea();
  ASSERT_EQ(area.size(), 900u);
  // Header numbers are two bytes, low byte first: 900 is 0x384, stored as 84 03.
  EXPECT_EQ(area[2] | (area[3] << 8), 900);  // total
  EXPECT_EQ(area[4] | (area[5] << 8), 2);    // macros
  EXPECT_EQ(area[6] | (area[7] << 8), 0);    // names flag
  EXPECT_EQ(events.messages, (std::vector<std::string>{"EXTRA_PROFILE_SPACE_TIGHT"}));
  // The message comes after the end command.
  EXPECT_EQ(Frames().back().command, kCmdEnd);
}

TEST_F(UploadTest, NamesIncludedWhenTheyFit) {
  vkbd::FactoryOptions options;
  // One unit more than in the test before, with the same macros: 1100 bytes now fit into 1152, so
  // the names stay and no message appears.
  options.macroUnits = 9;  // 1152 bytes
  Connect(options);
  SetSnapshot({Macro(1, 109, 50), Macro(2, 109, 50)});
  ASSERT_EQ(UploadKeyMaps(*link, events, false), DEV_OK);
  const auto area = SentMacroArea();
  ASSERT_EQ(area.size(), 1100u);
  EXPECT_EQ(area[6], 1);
  EXPECT_TRUE(events.messages.empty());
}

TEST_F(UploadTest, MacrosTooLongEvenWithoutNamesSendNothing) {
  vkbd::FactoryOptions options;
  options.macroUnits = 1;  // 128 bytes
  Connect(options);
  SetSnapshot({Macro(1, 40, 0)});  // 16 + 2 + 164 = 182 bytes
  const auto before = Memory();
  // The macro has an empty name, so leaving names out gains nothing, and 182 bytes exceed 128. The
  // size is judged before the begin command, which is why no frame is seen and the memory stays as
  // it was.
  EXPECT_EQ(UploadKeyMaps(*link, events, true), 0);
  EXPECT_TRUE(Frames().empty());
  EXPECT_EQ(events.messages, (std::vector<std::string>{"EXTRA_MACRO_TOO_LONG"}));
  EXPECT_EQ(Memory(), before);
}

// Frames of an all-profiles upload of an empty list: 1 begin, 2 macro area,
// 3..12 page 0, 13..22 page 1, 23..32 page 2, 33 end.
struct FailureCase {
  // The number after the @ is the position of the failing frame, counted from 1 as in the list
  // above.
  const char* fault;
  int result;
  std::size_t framesSent;  // the failing frame, then only the end command
  // False only when begin itself is refused, because then there is no session to end.
  bool endSent;
  // Also true when begin is refused, as no session was opened. A refused end command leaves the
  // session open.
  bool sessionClosed;
};

TEST_F(UploadTest, AFailingCommandIsTheResultEvenWhenTheLastPageWriteSucceeds) {
  const FailureCase cases[] = {
      {"status:FE@1", DEV_STATUS_FE, 1, false, true},    // begin refused: nothing more
      {"status:FE@2", DEV_STATUS_FE, 3, true, true},     // macro area refused: no page
      {"status:FF@7", DEV_STATUS_FF, 8, true, true},     // middle of page 0
      {"status:FE@18", DEV_STATUS_FE, 19, true, true},   // middle of page 1
      {"status:FE@33", DEV_STATUS_FE, 33, true, false},  // the end command itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    // A new connection for each case, so that frame counting and faults start afresh.
    Connect();
    SetSnapshot({});
    Assign(0, KeyRowOf(0x01E), kAssignDisabled, 0);
    Assign(1, KeyRowOf(0x01E), kAssignDisabled, 0);
    Assign(2, KeyRowOf(0x01E), kAssignDisabled, 0);
    ASSERT_NO_FATAL_FAILURE(AddFault(c.fault));
    EXPECT_EQ(UploadKeyMaps(*link, events, true), c.result);
    const auto seen = Frames();
    EXPECT_EQ(seen.size(), c.framesSent);
    // The check for an empty list has to come first, since back() on an empty vector is undefined.
    EXPECT_EQ(!seen.empty() && seen.back().command == kCmdEnd, c.endSent);
    EXPECT_EQ(!keyboard->Model().InSession(), c.sessionClosed);
  }
}

TEST_F(UploadTest, UnknownActiveProfileSendsNothing) {
  Connect();
  SetSnapshot({});
  keyboard->Unplug();
  // The active scope needs the profile number to choose its page. With -1 in the cache and the
  // keyboard unplugged there is none, so the result is 0 without a single frame.
  link->SetActiveProfileCache(-1);
  EXPECT_EQ(UploadKeyMaps(*link, events, false), 0);
  EXPECT_TRUE(Frames().empty());
}

}  // namespace
}  // namespace tarvolin
