// Import and export of configuration files against the virtual keyboard: a bad
// file changes nothing, a good one reaches all three profiles, a failed upload is
// not taken for a finished import.
#include <gtest/gtest.h>

#include "core/document/apply.h"
#include "core/document/import_export.h"
#include "core/document/profile_store.h"
#include "core/keys/key_map.h"
#include "profiles/profile_test_support.h"

namespace tarvolin {
namespace {

using test::ProfileTest;

class ImportExportTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    Connect();
    ASSERT_EQ(LoadWorkingDocumentFromKeyboard(*link), 1);
    ClearFrames();
    // The file to import: one assignment in each profile and a macro.
    Document doc = NewDocumentValue();
    doc.macros = {Macro(1, u"Hello", {{0, 0x023, kMacroPress}, {50, 0x023, kMacroRelease}})};
    Assign(doc, 0, KeyRowOf(0x01E), kAssignSingleKey, 0x030);
    Assign(doc, 1, KeyRowOf(0x01E), kAssignPlayMacro, 1);
    Assign(doc, 2, KeyRowOf(0x01E), kAssignMediaKey, 7);
    good = (dir / "good.tvl").string();
    ASSERT_EQ(WriteDocumentFile(doc, good), 1);
    goodBytes = FileBytes(good);
  }

  test::TempDir dir;
  std::string good;
  std::vector<std::uint8_t> goodBytes;
};

TEST_F(ImportExportTest, GoodFileReachesAllThreeProfiles) {
  host.pending = true;
  EXPECT_EQ(ImportConfigFile(*link, events, host, good), kImportOk);
  EXPECT_FALSE(host.pending);
  EXPECT_TRUE(WorkingBytes() == goodBytes);
  EXPECT_TRUE(FileBytes(ProfilePath()) == goodBytes);
  std::vector<std::uint16_t> pageStarts;
  for (const auto& f : Frames()) {
    if (f.command == kCmdWriteKeyPage && f.offset % 512 == 0) pageStarts.push_back(f.offset);
  }
  EXPECT_EQ(pageStarts, (std::vector<std::uint16_t>{0, 512, 1024}));
  const auto memory = Memory();
  EXPECT_EQ(KeyMapEntryAt(memory.pages[0], 19), (KeyMapEntry{0x02, 0x02, 0x05}));
  EXPECT_EQ(KeyMapEntryAt(memory.pages[1], 19), (KeyMapEntry{0x05, 0x01, 0x00}));
  EXPECT_EQ(KeyMapEntryAt(memory.pages[2], 19), (KeyMapEntry{0x03, 0xE2, 0x00}));
  EXPECT_EQ(host.buttons.size(), 114u);
}

TEST_F(ImportExportTest, BadFilesChangeNothing) {
  struct Case {
    const char* what;
    std::size_t at;  // byte changed; the file is cut to 32831 bytes when past the header
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"checksum off by one", 31, {"PROFILE_FORMAT_ERROR", "MAIN_PROMPT_INPORT"}},
      {"101 macros", 14, {"PROFILE_FORMAT_ERROR", "MAIN_PROMPT_INPORT"}},
      {"too short", 40000, {"MAIN_PROMPT_INPORT"}},
  };
  AssignWorking(0, KeyRowOf(0x030), kAssignDisabled, 0);  // an edit that must survive
  const auto working = WorkingBytes();
  const auto profile = FileBytes(ProfilePath());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes(goodBytes.begin(), goodBytes.end());
    if (c.at == 31) bytes[31] = static_cast<char>(bytes[31] + 1);
    if (c.at == 14) {
      bytes[14] = 101;
      bytes[31] = static_cast<char>(bytes[31] + 101 - 1);  // checksum kept right
    }
    if (c.at == 40000) bytes.resize(32831);
    const auto bad = dir / "bad.tvl";
    test::WriteFile(bad, bytes);
    events.messages.clear();
    host.pending = true;
    EXPECT_EQ(ImportConfigFile(*link, events, host, bad.string()), kImportRefused);
    EXPECT_EQ(events.messages, c.messages);
    EXPECT_TRUE(WorkingBytes() == working);
    EXPECT_TRUE(FileBytes(ProfilePath()) == profile);
    EXPECT_TRUE(Frames().empty());
    EXPECT_TRUE(host.pending);
  }
}

TEST_F(ImportExportTest, FailedUploadLeavesApplyEnabled) {
  host.pending = false;
  ASSERT_NO_FATAL_FAILURE(AddFault("status:FE@20"));  // in page 1
  EXPECT_EQ(ImportConfigFile(*link, events, host, good), kImportNotApplied);
  EXPECT_TRUE(host.pending);
  // The working document and the profile file hold the import, whole.
  EXPECT_TRUE(WorkingBytes() == goodBytes);
  EXPECT_TRUE(FileBytes(ProfilePath()) == goodBytes);
  EXPECT_EQ(Memory().pages[2], link->FactoryKeyMap());
}

TEST_F(ImportExportTest, ExportWritesTheWorkingDocument) {
  AssignWorking(2, KeyRowOf(0x01E), kAssignFunctionKey, 3);
  const std::string out = (dir / "out.tvl").string();
  EXPECT_EQ(ExportConfigFile(out), 1);
  EXPECT_TRUE(FileBytes(out) == WorkingBytes());
  // A target that cannot be written leaves no file behind.
  const std::string nowhere = (dir / "missing" / "out.tvl").string();
  EXPECT_EQ(ExportConfigFile(nowhere), 0);
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

}  // namespace
}  // namespace tarvolin
