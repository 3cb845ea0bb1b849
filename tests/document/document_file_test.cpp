// Files on disk, the working document, the snapshot and their locks.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <future>
#include <mutex>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::MakeMacro;

// Each test starts from a new working document and an empty snapshot.
class WorkingDocumentTest : public ::testing::Test {
 protected:
  // The working document and the snapshot are shared by the whole process, so both are reset here;
  // otherwise what one test stored would still be there for the next. NewDocument() without a path
  // replaces the working document, and the snapshot is emptied under its own lock.
  void SetUp() override {
    ASSERT_EQ(NewDocument(), 1);
    std::scoped_lock lock(SnapshotLock());
    AppliedSnapshot() = Document{};
  }
  test::TempDir dir_;
};

TEST_F(WorkingDocumentTest, SaveThenLoadRestoresTheWorkingDocument) {
  const auto path = (dir_ / "profile").string();
  {
    std::scoped_lock lock(DocumentLock());
    Document& w = WorkingDocument();
    w.macros = {MakeMacro(1, u"m", 5)};
    ASSERT_EQ(StoreKeyAssignment(w, 1, 0x1E, test::Edit(kAssignLaunchProgram, 0, 1, u"/usr/bin/foot")), 1);
    ASSERT_EQ(StoreKeyAssignment(w, 0, 0x20, test::Edit(kAssignPlayMacro, 1, 3)), 1);
  }
  ASSERT_EQ(SaveDocument(path, true), 1);
  Document saved;
  // The file is also read into a separate Document, and NewDocument() then wipes the working one,
  // so content left over from before the save cannot pass for a successful load.
  ASSERT_EQ(ReadDocumentFile(path, saved), 1);

  ASSERT_EQ(NewDocument(), 1);
  ASSERT_EQ(LoadDocument(path), 1);
  std::scoped_lock lock(DocumentLock());
  test::ExpectSameDocument(WorkingDocument(), saved);
  // Each table has 512 entries, so key 0x1E of table 1 has text slot 512 + 0x1E = 542.
  EXPECT_EQ(WorkingDocument().texts[512 + 0x1E], u"/usr/bin/foot");
  EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 0, 0x20)->extra, 3);
}

TEST_F(WorkingDocumentTest, FailedLoadLeavesTheWorkingDocumentAlone) {
  const auto bad = (dir_ / "bad.tvl").string();
  auto bytes = test::Encoded(NewDocumentValue());
  // Byte 31 is the header checksum. Flipping its bits leaves the rest of the file well formed, so
  // the checksum is the one reason to refuse it.
  bytes[31] ^= 0xFF;
  test::WriteFile(bad, std::string(bytes.begin(), bytes.end()));
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().macros = {MakeMacro(4, u"precious", 1)};
  }
  EXPECT_EQ(LoadDocument(bad), 0);
  EXPECT_EQ(LoadDocument((dir_ / "missing").string()), 0);
  std::scoped_lock lock(DocumentLock());
  ASSERT_TRUE(WorkingDocument().base);
  ASSERT_EQ(WorkingDocument().macros.size(), 1u);
  EXPECT_EQ(WorkingDocument().macros[0].name, u"precious");
}

TEST_F(WorkingDocumentTest, FailedSaveKeepsTheOldFile) {
  const auto path = (dir_ / "profile").string();
  ASSERT_EQ(SaveDocument(path, true), 1);
  const std::string before = test::ReadFile(path);
  {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().macros.assign(101, MakeMacro(1, u"", 0));  // more than the form holds
  }
  EXPECT_EQ(SaveDocument(path, true), 0);
  // The whole content is compared, so a save that emptied the target before finding that 101
  // macros do not fit would show here.
  EXPECT_EQ(test::ReadFile(path), before);
  // A folder that does not exist cannot take the file.
  EXPECT_EQ(SaveDocument((dir_ / "no" / "such" / "file").string(), true), 0);
  // Nothing but the target is left in the folder (no temporary files).
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir_.path())) ++files;
  EXPECT_EQ(files, 1u);
}

TEST_F(WorkingDocumentTest, ReadingFilesOfTheWrongSize) {
  const auto small = (dir_ / "small").string();
  // The smallest form is 32832 bytes: a 32-byte header, a 32-byte descriptor and 2048 entries of
  // 16 bytes. This file is one byte short of it.
  test::WriteFile(small, std::string(32831, '\0'));
  Document d;
  EXPECT_EQ(ReadDocumentFile(small, d), 0);
  EXPECT_EQ(ReadDocumentFile(dir_.path().string(), d), 0);  // a folder
  EXPECT_EQ(d.base, nullptr);
}

TEST_F(WorkingDocumentTest, SnapshotCopiesKeysAndMacrosButNotTexts) {
  {
    std::scoped_lock lock(DocumentLock());
    Document& w = WorkingDocument();
    w.macros = {MakeMacro(1, u"m", 2)};
    ASSERT_EQ(StoreKeyAssignment(w, 0, 0x1E, test::Edit(kAssignTextBlock, 0, 1, u"abc")), 1);
    ASSERT_EQ(StoreKeyAssignment(w, 2, 0x1F, test::Edit(kAssignSingleKey, 0x30)), 1);
  }
  ASSERT_EQ(TakeSnapshot(), 1);
  // Document lock first, then snapshot lock, the same order as TakeSnapshot(). Two threads taking
  // them in opposite orders could each hold one and wait for the other.
  std::scoped_lock lock(DocumentLock());
  std::scoped_lock snapLock(SnapshotLock());
  const Document& s = AppliedSnapshot();
  ASSERT_TRUE(s.base);
  EXPECT_EQ(s.base->entries, WorkingDocument().base->entries);
  EXPECT_EQ(s.macros, WorkingDocument().macros);
  EXPECT_FALSE(s.texts[0x1E].has_value());
  const auto header = ReadDocumentHeader(s.base->header);
  EXPECT_EQ(header->macroCount, 1);
  // "abc" takes 3 units plus a terminator, 4 * 2 = 8 bytes. The snapshot's header still counts
  // them although the texts themselves are not copied.
  EXPECT_EQ(header->textBytes, 8u);
  EXPECT_TRUE(IsValidDocumentHeader(s.base->header));
  // Later edits of the working document do not reach the snapshot.
  WorkingDocument().macros.clear();
  EXPECT_EQ(s.macros.size(), 1u);
}

// The first snapshot fills AppliedSnapshot(), so the last checks prove that a failed one empties
// it instead of leaving the earlier state in place.
TEST_F(WorkingDocumentTest, SnapshotOfAnEmptiedDocumentFails) {
  ASSERT_EQ(TakeSnapshot(), 1);
  {
    std::scoped_lock lock(DocumentLock());
    FreeBaseBlock(WorkingDocument());
  }
  EXPECT_EQ(TakeSnapshot(), 0);
  std::scoped_lock lock(SnapshotLock());
  EXPECT_EQ(AppliedSnapshot().base, nullptr);
  EXPECT_TRUE(AppliedSnapshot().macros.empty());
}

TEST_F(WorkingDocumentTest, LocksAreReentrantAndExclusive) {
  std::scoped_lock outer(DocumentLock());
  ASSERT_EQ(SaveDocument((dir_ / "f").string(), true), 1);  // takes the lock again
  ASSERT_EQ(TakeSnapshot(), 1);                             // document, then snapshot
  // The attempt needs a second thread: the lock is reentrant, so this thread would simply get it
  // again. A thread that does get it must unlock it itself, and get() waits for the answer while
  // `outer` is still held.
  auto other = std::async(std::launch::async, [] {
    const bool gotDocument = DocumentLock().try_lock();
    if (gotDocument) DocumentLock().unlock();
    return gotDocument;
  });
  EXPECT_FALSE(other.get());
}

}  // namespace
}  // namespace tarvolin
