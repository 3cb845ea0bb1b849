// tarvolinctl backup and restore on the virtual keyboard: everything comes back,
// a bad backup writes nothing, and each command refuses the other kind of file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/keys/key_code.h"
#include "ctl_fixture.h"

namespace tarvolin::test {
namespace {

class BackupCommandTest : public ConfigCommandTest {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  std::string Backup(const std::string& name) {
    const ChildResult r = Ctl("backup --force " + Quote(Path(name)));
    // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void.
    // After a failed command the helper still returns whatever the file holds.
    EXPECT_EQ(r.exit, 0) << r.err;
    return ReadFile(Path(name));
  }
  // Keys, a macro, lighting of two profiles, a paint map, report rate, active profile.
  void ChangeEverything() {
    // Order matters here: the macro must be added before a key can be given macro:1.
    for (const char* command :
         {"key set A key:B", "key set --profile 2 G1 disabled", "macro add Greet --actions H:down:0,H:up:20",
          "key set --profile 1 F macro:1", "light --profile 1 brightness 1", "light --profile 2 colour a 123456",
          "light --profile 0 effect 254", "light --profile 0 paint Q", "light --profile 0 report-rate 1",
          "profile 2"}) {
      const ChildResult r = Ctl(command);
      // ASSERT leaves only this helper, not the calling test.
      ASSERT_EQ(r.exit, 0) << command << ": " << r.err;
    }
  }
};

TEST_F(BackupCommandTest, BackupChangeRestoreReadsBackTheSame) {
  const std::string fresh = Backup("fresh.json");
  EXPECT_NE(fresh.find("\"format\": \"tarvolin-backup\""), std::string::npos);
  ChangeEverything();
  const std::string changed = Backup("changed.json");
  // Guards the comparisons below: were both backups equal, a restore that did nothing would pass.
  ASSERT_NE(changed, fresh);

  ChildResult r = Ctl("restore " + Quote(Path("fresh.json")));
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("read it back"), std::string::npos) << r.out;
  // Whole files are compared as text, so a backup may hold nothing that varies between runs, such
  // as a time.
  EXPECT_EQ(Backup("again.json"), fresh);

  // And the changed keyboard onto a factory-fresh one.
  std::filesystem::remove(dir / "kbd.state");
  // Restoring the changed state onto a fresh keyboard covers the opposite direction, where keys,
  // macro and lighting have to be added rather than reset.
  r = Ctl("restore " + Quote(Path("changed.json")));
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(Backup("copy.json"), changed);
}

TEST_F(BackupCommandTest, OnlyOnePartIsWritten) {
  const std::string fresh = Backup("fresh.json");
  ChangeEverything();
  ASSERT_EQ(Ctl("restore --only lighting " + Quote(Path("fresh.json"))).exit, 0);
  const Document doc = ReadBack();
  EXPECT_EQ(At(doc, 0, KeyRowOf(0x01E)).type, kAssignSingleKey);  // keys stay changed
  const std::string now = Backup("now.json");
  // Compares from the lighting section to the end of the file, leaving out the keys and macros
  // before it, which still differ.
  EXPECT_EQ(now.substr(now.find("\"lighting\"")), fresh.substr(fresh.find("\"lighting\"")));

  ASSERT_EQ(Ctl("restore --only keys " + Quote(Path("fresh.json"))).exit, 0);
  const Document keys = ReadBack();
  EXPECT_EQ(At(keys, 0, KeyRowOf(0x01E)).type, kAssignDefault);
  // The fresh backup has no macros, yet the added one survives, so the keys part covers
  // assignments only.
  EXPECT_EQ(keys.macros.size(), 1u);  // the macro stays
}

TEST_F(BackupCommandTest, ABadBackupWritesNothingAndKindsAreNotMixed) {
  const std::string good = Backup("good.json");
  struct Case {
    std::string from, to, message;
  };
  // Each case alters the first match in a good backup. The "zz" makes the first lighting record
  // both too long and not hex, and 3 is one past the last profile.
  for (const Case& c : {Case{"\"record\": \"", "\"record\": \"zz", "lighting[0].record: missing or not 42 bytes in hex"},
                        Case{"\"active profile\": 0", "\"active profile\": 3", "active profile: missing or not 0, 1 or 2"},
                        Case{"tarvolin-backup", "tarvolin-profile", "this is a profile file, not a backup"}}) {
    SCOPED_TRACE(c.to);
    std::string json = good;
    json.replace(json.find(c.from), c.from.size(), c.to);
    WriteFile(dir / "bad.json", json);
    // Taking the good backup and earlier commands talk to the keyboard, so the trace is emptied
    // just before the command under test.
    ClearTrace();
    const ChildResult r = Ctl("restore " + Quote(Path("bad.json")));
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(TraceHasOutput());
  }
  ClearTrace();
  // The reverse mix: import gets an intact backup and must refuse it for its kind alone, pointing
  // to restore instead.
  const ChildResult r = Ctl("import " + Quote(Path("good.json")));
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("backup of the whole keyboard, not a profile file; 'tarvolinctl restore"), std::string::npos)
      << r.err;
  EXPECT_FALSE(TraceHasOutput());
}

// Backups of earlier versions (key maps and macros, .tvl) still import, count
// among the kept ones, and the oldest imports even when the import's own backup
// pushes it out of the folder.
TEST_F(BackupCommandTest, OlderTvlBackupsImportAndAgeOut) {
  ASSERT_EQ(NewDocument(Path("empty.tvl")), 1);
  ASSERT_EQ(Ctl("key set A key:B").exit, 0);
  ChildResult r = Ctl("import " + Quote(Path("empty.tvl")));
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string lead = "previous configuration in ";
  const auto at = r.out.find(lead);
  ASSERT_NE(at, std::string::npos) << r.out;
  // The path runs from the end of the lead text to the end of that line; its parent is the folder
  // where import keeps its backups.
  const std::filesystem::path folder =
      std::filesystem::path(r.out.substr(at + lead.size(), r.out.find('\n', at) - at - lead.size())).parent_path();
  auto backups = [&folder] {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().filename().string().find(".backup-") != std::string::npos) found.push_back(entry.path());
    }
    return found;
  };
  for (const auto& b : backups()) std::filesystem::remove(b);  // other tests' backups share the folder

  // The year 2000 in the name makes this the oldest backup of the folder, ahead of those the
  // imports below create.
  const std::filesystem::path old = folder / "$Profile0.backup-20000101-000000-000.tvl";
  // The import above replaced the key map with an empty one, so the key is set again to give the
  // old backup recognisable content.
  ASSERT_EQ(Ctl("key set A key:B").exit, 0);
  ASSERT_EQ(Ctl("read-back " + Quote(old.string())).exit, 0);
  // Each import first saves the previous configuration. Four new backups and the old one make
  // five, and all of them are still kept.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(Ctl("import " + Quote(Path("empty.tvl"))).exit, 0);
  ASSERT_EQ(backups().size(), 5u);
  ASSERT_TRUE(std::filesystem::exists(old));

  // This import adds a sixth backup, which pushes out the very file being imported.
  r = Ctl("import " + Quote(old.string()));
  ASSERT_EQ(r.exit, 0) << r.err;
  // Key A plays B (0x030) again, so the old content reached the keyboard although its file is gone
  // afterwards.
  EXPECT_EQ(At(ReadBack(), 0, KeyRowOf(0x01E)).value, 0x030u);
  EXPECT_FALSE(std::filesystem::exists(old));  // the oldest of six
  EXPECT_EQ(backups().size(), 5u);
}

}  // namespace
}  // namespace tarvolin::test
