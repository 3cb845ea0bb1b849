// The session's whole-file and whole-profile jobs against the emulated keyboard:
// JSON and binary import and export, the backup each change keeps and names,
// refusals with the reason 'doc check' gives, one profile imported or copied with
// the others untouched, the factory reset, and the key sheet.
#include <filesystem>
#include <string>

#include "core/device/protocol.h"
#include "core/document/document_file.h"
#include "core/exchange/backup_json.h"
#include "core/platform/atomic_file.h"
#include "session_fixture.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;


std::string Text(const std::string& path) { return ReadWholeFile(path).value_or(""); }

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class SessionFileJobs : public SessionTest {
 protected:
  // The backup a result names: its file exists and decodes as a whole keyboard.
  WholeKeyboard NamedBackup(const SessionResult& r) {
    WholeKeyboard image;
    const SessionWords kept = r.words.back();
    EXPECT_EQ(kept.key, "SESSION_BACKUP_KEPT");
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_EQ(WholeKeyboardOfJson(Text(kept.arg), image, error, warnings), kJsonOk) << kept.arg << ": " << error;
    EXPECT_EQ(fs::path(kept.arg).parent_path(), fs::path(dir / "NB6402")) << kept.arg;
    return image;
  }
  // What a backup's key maps say `code` of `profile` does.
  static KeyAssignment InBackup(const WholeKeyboard& image, int profile, KeyCode code) {
    Document d;
    EXPECT_EQ(DecodeDocument(image.document, d), 1);
    return *KeyAssignmentAt(d, profile, KeyRowOf(code));
  }
};

TEST_F(SessionFileJobs, JsonAndBinaryFilesRoundTripAndEveryImportKeepsANamedBackup) {
  Connect();
  for (const std::string name : {"mine.json", "mine.tvl"}) {
    SCOPED_TRACE(name);
    ChangeInKeyboard(0, kA, kB);
    ASSERT_TRUE(WaitFor(session->Reload()).Ok());
    ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Remap(kZ)), 1);
    const std::string file = (dir / name).string();
    const SessionResult exported = WaitFor(session->Export(file));
    ASSERT_EQ(exported.words.front(), (SessionWords{"SESSION_EXPORT_DONE", file}));
    // The extension decides the kind.
    EXPECT_EQ(Text(file).find("\"tarvolin-profile\"") != std::string::npos, name.ends_with(".json"));

    ASSERT_TRUE(WaitFor(session->Reload()).Ok());  // the edit dropped: the keyboard has A sending B
    ChangeInKeyboard(0, kB, kQ);
    const SessionResult imported = WaitFor(session->Import(file));
    ASSERT_TRUE(imported.Ok()) << SessionText(imported, 0);
    EXPECT_EQ(imported.words.front(), (SessionWords{"SESSION_IMPORT_DONE", file}));
    // The backup holds the keyboard as it was before the import.
    const WholeKeyboard before = NamedBackup(imported);
    EXPECT_EQ(InBackup(before, 0, kB).value, kQ);
    EXPECT_EQ(InBackup(before, 0, kA).value, kB);
    EXPECT_EQ(KeyboardHolds(0, kA).value, kZ);
    EXPECT_NE(KeyboardHolds(0, kB).value, kQ);
  }
}

TEST_F(SessionFileJobs, RefusedFilesSayWhyAndChangeNothing) {
  Connect();
  ChangeInKeyboard(0, kA, kQ);
  ASSERT_TRUE(WaitFor(session->Reload()).Ok());
  const std::string unknownKey = (dir / "unknown.json").string();
  WriteFile(unknownKey, R"({"format": "tarvolin-profile", "version": 1, "profiles": [{"keys": {"Kez": "key:B"}}, {"keys": {}}, {"keys": {}}], "macros": []})");
  const std::string later = (dir / "later.json").string();
  WriteFile(later, R"({"format": "tarvolin-profile", "version": 99, "profiles": []})");
  const std::string small = (dir / "small.tvl").string();
  WriteFile(small, "short");
  const std::string missing = (dir / "missing.tvl").string();
  const struct {
    std::string file;
    std::string why;
    std::string says;  // a part of the argument of the reason
  } cases[] = {
      {unknownKey, "SESSION_WHY_FILE_FAULT", "keys.\"Kez\""},
      {later, "SESSION_WHY_FILE_FAULT", later + ": "},
      {small, "SESSION_WHY_NOT_CONFIG", small},
      {missing, "SESSION_WHY_CANNOT_OPEN", missing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const SessionRequestId id : {session->Import(c.file), session->ImportProfile(c.file, 0, 1)}) {
      const SessionResult r = WaitFor(id);
      EXPECT_EQ(r.code, SessionCode::kBadFile);
      ASSERT_EQ(r.words.size(), 2u);
      EXPECT_EQ(r.words.front().key, "SESSION_IMPORT_FAILED");
      EXPECT_EQ(r.words.back().key, c.why);
      EXPECT_NE(r.words.back().arg.find(c.says), std::string::npos) << r.words.back().arg;
      EXPECT_NE(SessionText(r, 1).find(c.says), std::string::npos);
    }
  }
  // Nothing reached the keyboard, and no backup was needed.
  EXPECT_EQ(KeyboardHolds(0, kA).value, kQ);
  for (const auto& entry : fs::directory_iterator(dir / "NB6402")) {
    EXPECT_EQ(entry.path().filename().string().find(".backup-"), std::string::npos) << entry.path();
  }
}

TEST_F(SessionFileJobs, OneProfileImportedOrCopiedLeavesTheOthersAsTheKeyboardHasThem) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Remap(kZ)), 1);
  const std::string file = (dir / "one.json").string();
  ASSERT_TRUE(WaitFor(session->Export(file)).Ok());
  ASSERT_TRUE(WaitFor(session->Reload()).Ok());
  ChangeInKeyboard(1, kB, kQ);
  ChangeInKeyboard(2, kA, kQ);

  // The file's profile 0 into hardware profile 1: profile 1 becomes the file's,
  // profiles 0 and 2 stay.
  const SessionResult imported = WaitFor(session->ImportProfile(file, 0, 1));
  ASSERT_TRUE(imported.Ok()) << SessionText(imported, 0);
  EXPECT_EQ(imported.words.front(), (SessionWords{"SESSION_IMPORT_PROFILE_DONE", "2"}));
  EXPECT_EQ(InBackup(NamedBackup(imported), 1, kB).value, kQ);
  EXPECT_EQ(KeyboardHolds(1, kA).value, kZ);
  EXPECT_NE(KeyboardHolds(1, kB).value, kQ);
  EXPECT_NE(KeyboardHolds(0, kA).value, kZ);
  EXPECT_EQ(KeyboardHolds(2, kA).value, kQ);

  // Profile 1 copied onto profile 0: profile 2 stays.
  const SessionResult copied = WaitFor(session->CopyProfile(1, 0));
  ASSERT_TRUE(copied.Ok()) << SessionText(copied, 0);
  EXPECT_EQ(copied.words.front(), (SessionWords{"SESSION_COPY_PROFILE_DONE", "1"}));
  EXPECT_NE(InBackup(NamedBackup(copied), 0, kA).value, kZ);
  EXPECT_EQ(KeyboardHolds(0, kA).value, kZ);
  EXPECT_EQ(KeyboardHolds(1, kA).value, kZ);
  EXPECT_EQ(KeyboardHolds(2, kA).value, kQ);
}

TEST_F(SessionFileJobs, FactoryResetKeepsABackupOfEverythingFirst) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  const int factoryBrightness = session->Lighting().brightness;
  const int other = factoryBrightness == 1 ? 2 : 1;
  ASSERT_TRUE(WaitFor(session->EditLighting({LightOp::kBrightness, other})).Ok());
  ChangeInKeyboard(0, kA, kQ);
  ChangeInKeyboard(2, kB, kZ);
  ASSERT_TRUE(WaitFor(session->Reload()).Ok());
  ASSERT_EQ(session->SetKey(1, KeyRowOf(kA), Remap(kZ)), 1);  // an edit not applied: dropped

  const SessionResult reset = WaitFor(session->FactoryReset());
  ASSERT_TRUE(reset.Ok()) << SessionText(reset, 0);
  EXPECT_EQ(reset.words.front().key, "SESSION_RESET_DONE");
  const WholeKeyboard before = NamedBackup(reset);
  EXPECT_EQ(InBackup(before, 0, kA).value, kQ);
  EXPECT_EQ(InBackup(before, 2, kB).value, kZ);
  EXPECT_FALSE(session->HasPendingEdits());
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(KeyboardHolds(p, kA).type, 0) << p;
    EXPECT_EQ(KeyboardHolds(p, kB).type, 0) << p;
  }
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  EXPECT_EQ(session->Lighting().brightness, factoryBrightness);
}

TEST_F(SessionFileJobs, KeySheetAsSvgPdfAndPrintedPagesOnePerProfile) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Remap(kZ)), 1);
  const std::string svg = (dir / "sheet.svg").string();
  const std::string pdf = (dir / "sheet.pdf").string();
  const SessionResult svgDone = WaitFor(session->WriteKeySheet(svg, 0));
  ASSERT_TRUE(svgDone.Ok());
  EXPECT_EQ(svgDone.words.front(), (SessionWords{"SESSION_SHEET_DONE", svg}));
  ASSERT_TRUE(WaitFor(session->WriteKeySheet(pdf, 1)).Ok());
  EXPECT_EQ(Count(Text(svg), "class=\"page\""), 3u);
  EXPECT_TRUE(Text(pdf).starts_with("%PDF"));
  EXPECT_EQ(Count(Text(pdf), "/Type /Page") - Count(Text(pdf), "/Type /Pages"), 3u);
  // The language is the caller's: the Chinese sheet says other words.
  const std::string zh = (dir / "zh.svg").string();
  ASSERT_TRUE(WaitFor(session->WriteKeySheet(zh, 1)).Ok());
  EXPECT_NE(Text(zh), Text(svg));

  const auto pages = session->KeySheetPictures(0, 1.0);
  ASSERT_EQ(pages.size(), 3u);
  for (const SheetPicture& page : pages) {
    ASSERT_GT(page.width, 100);
    ASSERT_GT(page.height, 100);
    ASSERT_EQ(page.pixels.size(), static_cast<std::size_t>(page.stride) * page.height);
    // Drawn on: not every pixel is white.
    std::size_t ink = 0;
    for (std::size_t i = 0; i + 4 <= page.pixels.size(); i += 4) ink += page.pixels[i] != 0xFF;
    EXPECT_GT(ink, 1000u);
  }
  // A sheet that cannot be written says where.
  const std::string nowhere = (dir / "missing" / "x.pdf").string();
  const SessionResult failed = WaitFor(session->WriteKeySheet(nowhere, 0));
  EXPECT_EQ(failed.code, SessionCode::kSaveFailed);
  EXPECT_EQ(failed.words.back(), (SessionWords{"SESSION_WHY_SAVE_FAILED", nowhere}));
}

}  // namespace
}  // namespace tarvolin::test
