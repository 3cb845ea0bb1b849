// Validation of a file before import: every result code and the format message.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/common/core_events.h"
#include "core/common/le_bytes.h"
#include "core/document/document_file.h"
#include "core/platform/app_paths.h"
#include "document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

// Stands in for the user interface and keeps each message's key beside its finished text. Empty
// lists therefore mean that a check was silent.
class RecordingEvents : public CoreEvents {
 public:
  void MessageBox(std::string_view key, const std::string& text) override {
    keys.emplace_back(key);
    texts.push_back(text);
  }
  std::vector<std::string> keys;
  std::vector<std::string> texts;
};

class DocumentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppPaths paths;
    paths.programFolder = (program_ / "").string();
    // Both language files get the same text, so the expected message does not depend on which
    // language is picked.
    for (const char* name : {"Lang0409.ini", "Lang0804.ini"}) {
      test::WriteFile(program_ / name, "[TEXT]\nPROFILE_FORMAT_ERROR=Bad file <%s>%d\n");
    }
    SetAppPaths(paths);
  }

  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = (files_ / name).string();
    test::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return path;
  }

  test::TempDir program_;
  test::TempDir files_;
  RecordingEvents events_;
};

// One macro makes the file 32832 + 16512 = 49344 bytes. That leaves room to damage a macro record
// or cut off the end while the file stays longer than the fixed part.
std::vector<std::uint8_t> GoodFile() {
  Document d = NewDocumentValue();
  d.macros = {test::MakeMacro(1, u"m", 3)};
  return test::Encoded(d);
}

TEST_F(DocumentCheckTest, GoodFilesPass) {
  EXPECT_EQ(CheckDocumentFile(Write("good.tvl", GoodFile()), events_), 1);
  auto flagged = GoodFile();
  flagged[30] = 1;
  // The checksum is worked out after byte 30 is changed; in the other order byte 31 would belong
  // to the old header.
  flagged[31] = HeaderChecksum(flagged);
  EXPECT_EQ(CheckDocumentFile(Write("flag.tvl", flagged), events_), 1);
  EXPECT_TRUE(events_.keys.empty());
}

// These refusals share kDocCheckBad with the damaged files further down but show no message. The
// result code alone does not tell a caller whether the user has been told.
TEST_F(DocumentCheckTest, SilentRefusals) {
  EXPECT_EQ(CheckDocumentFile((files_ / "missing.tvl").string(), events_), kDocCheckBad);
  EXPECT_EQ(CheckDocumentFile((files_ / "missing" / "deeper.tvl").string(), events_), kDocCheckBad);
  const auto bytes = GoodFile();
  EXPECT_EQ(CheckDocumentFile(Write("short.tvl", {bytes.begin(), bytes.begin() + 32831}), events_), kDocCheckBad);
  EXPECT_EQ(CheckDocumentFile(files_.path().string(), events_), kDocCheckBad);
  EXPECT_TRUE(events_.keys.empty());
}

TEST_F(DocumentCheckTest, FilesThatCannotBeOpened) {
  const auto loop = files_ / "loop.tvl";
  // A link to itself cannot be resolved, so opening it fails for every user, the superuser
  // included. That keeps one case of this result running where the permission case is skipped.
  std::filesystem::create_symlink(loop, loop);
  EXPECT_EQ(CheckDocumentFile(loop.string(), events_), kDocCheckCannotOpen);
  if (::geteuid() != 0) {  // the superuser opens anything
    const auto locked = Write("locked.tvl", GoodFile());
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(CheckDocumentFile(locked, events_), kDocCheckCannotOpen);
  }
  EXPECT_TRUE(events_.keys.empty());
}

TEST_F(DocumentCheckTest, BadFilesShowTheFormatMessage) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  auto macros101 = GoodFile();
  // Writes the header anew so that it claims 101 macros, although the file still holds the record
  // of only one.
  InitHeader(macros101, 101, 0, 0);
  cases.push_back({"101 macros", macros101});
  auto checksum = GoodFile();
  checksum[31] = static_cast<std::uint8_t>(checksum[31] + 1);
  cases.push_back({"checksum off by one", checksum});
  auto truncated = GoodFile();
  // The header still states 49344 bytes and the file now has 49343. Being longer than 32832, it
  // gets the message that a file below that size does not.
  truncated.pop_back();
  cases.push_back({"shorter than its total", truncated});
  auto actions = GoodFile();
  // The first macro record starts at 32832 and keeps its action count 508 bytes in. A count of
  // 2001 is one more than a record can hold.
  PutU16LE(actions, 32832 + 508, 2001);
  cases.push_back({"2001 actions", actions});
  for (const auto& c : cases) {
    // The recorder lives as long as the whole test, so it is emptied for each case; only then does
    // a size of 1 mean one message for this file.
    events_.keys.clear();
    events_.texts.clear();
    const auto path = Write("bad.tvl", c.bytes);
    EXPECT_EQ(CheckDocumentFile(path, events_), kDocCheckBad) << c.what;
    ASSERT_EQ(events_.keys.size(), 1u) << c.what;
    EXPECT_EQ(events_.keys[0], "PROFILE_FORMAT_ERROR");
    // The path fills the one %s; any other conversion is printed as it stands.
    EXPECT_EQ(events_.texts[0], "Bad file <" + path + ">%d") << c.what;
  }
}

}  // namespace
}  // namespace tarvolin
