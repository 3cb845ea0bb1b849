/*
 * Tests how the interface language is chosen and stored, and how texts are read from the language
 * files. The fixture gives each test fresh program and settings folders and puts them into the
 * process-wide paths and app state, which the functions under test read. The first tests follow
 * the choice from the system locale through the settings key to a language index. The later ones
 * look texts up by that index, including while the file on disk changes or is replaced by another
 * thread. Tests that use the fixture therefore can't run side by side in one process.
 */
#include "core/lang/language.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/app/app_settings.h"
#include "core/app/app_state.h"
#include "core/common/core_events.h"
#include "core/platform/app_paths.h"
#include "core/platform/atomic_file.h"
#include "core/platform/utf_text.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::TempDir;
using test::WriteFile;

// A program folder with its own language files and a settings store of its own.
class LanguageTest : public ::testing::Test {
 protected:
  // The folders must be known before the settings key is opened from them. The locale variables
  // are then pinned to English, so the tester's own locale plays no part.
  void SetUp() override {
    AppPaths paths;
    paths.programFolder = program_.path().string() + "/";
    paths.configFolder = config_.path().string() + "/";
    SetAppPaths(paths);
    GetAppState().settingsKey = OpenSettingsKey(paths);
    // Key() dereferences the optional, so a test body must not run without it.
    ASSERT_TRUE(GetAppState().settingsKey.has_value());
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "en_US.UTF-8", 1);
    // The values prepare the edge cases: EMPTY is present but blank, LONG exceeds the
    // 259-character cut, and Usb lives in a section of its own. The file name is the language id
    // in hex, 1033 being 0x409.
    WriteFile(program_ / "Lang0409.ini",
              "[TEXT]\nMAIN_CAPTION=Keyboard\nEMPTY=\nLONG=" + std::string(300, 'x') +
                  "\n[LIGHT]\nUsb=Report rate\n[MODE]\n3=Breathing\n");
    // Starts with a UTF-8 byte order mark, which must not hide the first section. 2052 is 0x804.
    WriteFile(program_ / "Lang0804.ini",
              "\xEF\xBB\xBF[TEXT]\nMAIN_CAPTION=\xE9\x94\xAE\xE7\x9B\x98\n");
    // The file behind indexes 2 and 3; its distinct caption shows which file was read.
    WriteFile(program_ / "Lang0000.ini", "[TEXT]\nMAIN_CAPTION=zero\n");
  }
  // Closes the key while its folder still exists, as the TempDir members are destroyed only after
  // this.
  void TearDown() override { GetAppState().settingsKey.reset(); }

  // Needs an open key. Tests that reset it must not call this until they have put one back.
  const SettingsKey& Key() { return *GetAppState().settingsKey; }

  TempDir program_;
  TempDir config_;
};

// Covers the whole path from LANG to the stored id. Hong Kong maps to the Chinese id 2052, while
// Taiwan maps to English.
TEST_F(LanguageTest, FirstChoiceFollowsTheSystemLanguage) {
  struct Case {
    const char* locale;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {"zh_HK.UTF-8", 2052}, {"zh_TW.UTF-8", 1033}, {"zh_CN.UTF-8", 2052}, {"en_GB.UTF-8", 1033},
      {"en_US.UTF-8", 1033}, {"ja_JP.UTF-8", 1033}, {"C", 1033},
  };
  for (const auto& c : cases) {
    // A stored 0 counts as no choice yet, so each case starts over in the same settings store.
    ASSERT_TRUE(Key().SetDword(kLanguageValueName, 0));
    ::setenv("LANG", c.locale, 1);
    EXPECT_EQ(GetLanguageId(), c.expected) << c.locale;
    // Reading the language also writes it: the first call stores what it picked.
    EXPECT_EQ(Key().QueryDword(kLanguageValueName), c.expected) << c.locale;
    // Once stored, the system language no longer matters.
    ::setenv("LANG", "zh_CN.UTF-8", 1);
    EXPECT_EQ(GetLanguageId(), c.expected) << c.locale;
  }
}

// An absent value and one of the wrong type are treated alike: the system language is taken and
// stored as a number. The German locale gives 1033, so a result of 2052 would mean the string had
// been parsed.
TEST_F(LanguageTest, MissingOrWrongTypeIsReplaced) {
  ::setenv("LANG", "zh_HK.UTF-8", 1);
  EXPECT_EQ(Key().QueryDword(kLanguageValueName), std::nullopt);
  EXPECT_EQ(GetLanguageId(), 2052u);
  EXPECT_EQ(GetLanguageIndex(), 1);
  ASSERT_TRUE(Key().SetString(kLanguageValueName, "2052"));  // a string is the wrong type
  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(GetLanguageId(), 1033u);
  EXPECT_EQ(Key().QueryDword(kLanguageValueName), 1033u);
}

// An id without a language file, such as 1041, is neither replaced nor corrected in the store.
// Only the index derived from it falls back to 0, English.
TEST_F(LanguageTest, StoredValueIsKeptEvenWhenUnknown) {
  SetLanguageId(1041);
  EXPECT_EQ(GetLanguageId(), 1041u);
  EXPECT_EQ(Key().QueryDword(kLanguageValueName), 1041u);
  EXPECT_EQ(GetLanguageIndex(), 0);
  SetLanguageId(2052);
  EXPECT_EQ(GetLanguageIndex(), 1);
  EXPECT_EQ(LoadLangText("MAIN_CAPTION", GetLanguageIndex()), "\xE9\x94\xAE\xE7\x9B\x98");
}

TEST_F(LanguageTest, WithoutSettingsKeyTheSystemLanguageIsUsed) {
  GetAppState().settingsKey.reset();
  ::setenv("LANG", "zh_HK.UTF-8", 1);
  EXPECT_EQ(GetLanguageId(), 2052u);
  EXPECT_EQ(GetLanguageIndex(), 1);
}

TEST_F(LanguageTest, AChoiceWithoutSettingsKeyHoldsForTheRunAndTheKeyWinsOnceOpen) {
  auto& key = GetAppState().settingsKey;
  // Moving out of an optional leaves it holding a moved-from key, so the reset is needed to make
  // it truly empty.
  std::optional<SettingsKey> kept = std::move(key);
  key.reset();
  ::setenv("LANG", "en_US.UTF-8", 1);
  // The locale is English, so index 1 can only come from the choice held in memory.
  SetLanguageId(2052);
  EXPECT_EQ(GetLanguageIndex(), 1);
  SetLanguageId(1033);
  EXPECT_EQ(GetLanguageIndex(), 0);
  // With a key again, the stored choice counts and nothing was written there meanwhile.
  key = std::move(kept);
  // Memory still holds 1033 from above; index 1 shows that the stored value outranks it.
  ASSERT_TRUE(Key().SetDword(kLanguageValueName, 2052));
  EXPECT_EQ(GetLanguageIndex(), 1);
}

// Needs no fixture, since the mapping depends on its argument alone. Among these ids only 3076
// (Hong Kong) and 2052 give Chinese. Other Chinese ids, such as 1028 and 4100, give English like
// any other language.
TEST(LanguageMap, SystemLanguageTable) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {3076, 2052}, {2057, 1033}, {3081, 1033}, {4105, 1033}, {5129, 1033},  {6153, 1033},
      {7177, 1033}, {8201, 1033}, {9225, 1033}, {10249, 1033}, {11273, 1033}, {1033, 1033},
      {2052, 2052}, {1028, 1033}, {4100, 1033}, {1041, 1033},  {1031, 1033},  {12297, 1033},
  };
  for (const auto& [system, expected] : cases) {
    EXPECT_EQ(LanguageIdForSystem(system), expected) << system;
  }
}

TEST_F(LanguageTest, LookupTable) {
  struct Case {
    // The three loaders share one signature and differ only in the section they read, so a single
    // table can cover them.
    std::string (*lookup)(std::string_view, int);
    const char* key;
    int index;
    std::string expected;
  };
  const Case cases[] = {
      {LoadLangText, "MAIN_CAPTION", 0, "Keyboard"},
      {LoadLangText, "main_caption", 0, "Keyboard"},
      {LoadLangText, "MAIN_CAPTION", 1, "\xE9\x94\xAE\xE7\x9B\x98"},
      {LoadLangText, "MAIN_CAPTION", 2, "zero"},   // Lang0000.ini
      {LoadLangText, "MAIN_CAPTION", 3, "zero"},
      {LoadLangText, "MAIN_CAPTION", 7, "Keyboard"},  // above 3: index 0
      {LoadLangText, "MAIN_CAPTION", -1, "Keyboard"},
      {LoadLangText, "EMPTY", 0, ""},
      {LoadLangText, "ABSENT", 0, "#Error"},
      {LoadLangText, "LONG", 0, std::string(259, 'x')},
      {LoadLangText, "Usb", 0, "#Error"},  // sections are kept apart
      {LoadLightText, "Usb", 0, "Report rate"},
      {LoadLightText, "MAIN_CAPTION", 0, "#Error"},
      {LoadModeText, "3", 0, "Breathing"},
      {LoadModeText, "4", 0, "#Error"},
  };
  // Keys match in any case, and a blank value stays distinct from an absent one. Indexes outside 0
  // to 3 use index 0, and a 300-character text comes back as 259.
  for (const auto& c : cases) {
    EXPECT_EQ(c.lookup(c.key, c.index), c.expected) << c.key << " index " << c.index;
  }
  EXPECT_EQ(LanguageFilePath(1), program_.path().string() + "/Lang0804.ini");
  EXPECT_EQ(LanguageFilePath(2), program_.path().string() + "/Lang0000.ini");
}

// There is no fallback to the English file, which would have given "Keyboard".
TEST_F(LanguageTest, MissingLanguageFileGivesErrorText) {
  std::filesystem::remove(program_ / "Lang0804.ini");
  EXPECT_EQ(LoadLangText("MAIN_CAPTION", 1), "#Error");
  EXPECT_EQ(LoadLightText("Usb", 1), "#Error");
}

// Keeps the nanoseconds, as a rounded time could not be restored exactly. A failed stat is
// reported and yields a zero time, because a fatal assertion can't be used in a function that
// returns a value.
timespec ModificationTime(const std::filesystem::path& p) {
  struct stat st {};
  EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
  return st.st_mtim;
}

void SetModificationTime(const std::filesystem::path& p, timespec mtime) {
  // The first entry is the access time, which is left as it is.
  const timespec times[2] = {{0, UTIME_OMIT}, mtime};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0) << p;
}

// Each way a language file can change is seen by the next lookup: the size, the
// modification time alone, the file alone (replaced by rename with the same size
// and time), its removal; encodings, quotes and the cut hold as before.
TEST_F(LanguageTest, LookupAfterTheFileChangesSeesTheNewText) {
  const auto file = program_ / "Lang0409.ini";
  enum class How { kInPlace, kInPlaceLater, kRenamedSameTime, kRemoved };
  struct Step {
    How how;
    std::string bytes;
    std::string expected;
  };
  // The order matters, as each step changes the file the one before left behind. Board, Bored and
  // Beard have equal length, so the size gives nothing away in steps two and three. In the last
  // step the quotes come off before the cut; the other way round, the opening quote would take up
  // one of the 259 places.
  const Step steps[] = {
      {How::kInPlace, "[TEXT]\nMAIN_CAPTION=Board\n", "Board"},
      {How::kInPlaceLater, "[TEXT]\nMAIN_CAPTION=Bored\n", "Bored"},
      {How::kRenamedSameTime, "[TEXT]\nMAIN_CAPTION=Beard\n", "Beard"},
      {How::kInPlace, "\xFF\xFE" + Utf8ToUtf16Le("[TEXT]\r\nMAIN_CAPTION=' Key '\r\n"), " Key "},
      {How::kRemoved, "", "#Error"},
      {How::kInPlace, "[TEXT]\nMAIN_CAPTION=\"" + std::string(300, 'x') + "\"\n",
       std::string(259, 'x')},
  };
  // Gets the original file into memory first, so the first step already tests a change.
  ASSERT_EQ(LoadLangText("MAIN_CAPTION", 0), "Keyboard");
  for (const Step& step : steps) {
    switch (step.how) {
      case How::kInPlace:
        test::WriteFile(file, step.bytes);
        break;
      case How::kInPlaceLater: {
        const auto before = ModificationTime(file);
        test::WriteFile(file, step.bytes);
        // Moves the time by whole seconds, so the change shows even where the file system's clock
        // is coarse.
        SetModificationTime(file, {before.tv_sec + 5, before.tv_nsec});
        break;
      }
      case How::kRenamedSameTime: {
        const auto before = ModificationTime(file);
        // The rename puts a new file under the old name. With size and time as before, only the
        // file's identity tells the two apart.
        ASSERT_TRUE(WriteFileAtomically(file.string(), step.bytes));
        SetModificationTime(file, before);
        break;
      }
      case How::kRemoved:
        std::filesystem::remove(file);
        break;
    }
    EXPECT_EQ(LoadLangText("MAIN_CAPTION", 0), step.expected) << step.bytes;
    // No step writes a [LIGHT] section, so the "Report rate" of the original file must be gone
    // together with the old caption.
    EXPECT_EQ(LoadLightText("Usb", 0), "#Error") << step.bytes;
  }
}

// Lookups of an unchanged file are answered from memory: a same-size rewrite in
// place that keeps the old modification time (which only a deliberate utimensat
// does) goes unseen until the time moves.
TEST_F(LanguageTest, LookupsOfAnUnchangedFileReadItOnce) {
  const auto file = program_ / "Lang0409.ini";
  test::WriteFile(file, "[TEXT]\nA=first\n");
  ASSERT_EQ(LoadLangText("A", 0), "first");
  const auto read = ModificationTime(file);
  // "first" and "other" have the same length, and writing in place keeps the same file, so only
  // the time is left to give the change away.
  test::WriteFile(file, "[TEXT]\nA=other\n");
  SetModificationTime(file, read);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(LoadLangText("A", 0), "first") << i;
  SetModificationTime(file, {read.tv_sec + 1, read.tv_nsec});
  EXPECT_EQ(LoadLangText("A", 0), "other");
}

// Lookups from several threads while the file is replaced again and again each
// see one whole version of it, never a missing or mixed text.
TEST_F(LanguageTest, LookupsWhileTheFileIsReplacedAreSafe) {
  const auto file = (program_ / "Lang0409.ini").string();
  const std::string versions[2] = {"[TEXT]\nMAIN_CAPTION=one\n[LIGHT]\nUsb=1\n",
                                   "[TEXT]\nMAIN_CAPTION=two two\n[LIGHT]\nUsb=2\n"};
  // Replaces the fixture's file before any reader starts, so its "Keyboard" caption can't be
  // counted as bad.
  ASSERT_TRUE(WriteFileAtomically(file, versions[0]));
  std::atomic<bool> done{false};
  std::atomic<int> bad{0};
  std::atomic<int> lookups{0};
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!done.load()) {
        const auto caption = LoadLangText("MAIN_CAPTION", 0);
        const auto usb = LoadLightText("Usb", 0);
        // Each text is checked by itself, since the file may be replaced between the two lookups
        // and they may rightly come from different versions.
        if (caption != "one" && caption != "two two") bad.fetch_add(1);
        if (usb != "1" && usb != "2") bad.fetch_add(1);
        lookups.fetch_add(1);
      }
    });
  }
  bool written = true;
  // Ends on i = 101, which is odd, so versions[1] with "two two" is the last one written. A failed
  // write only ends the loop; returning here would destroy running threads and terminate the
  // program.
  for (int i = 1; i <= 101 && written; ++i) written = WriteFileAtomically(file, versions[i % 2]);
  // Readers keep going until every one has looked up against the last version too.
  const int seen = lookups.load();
  while (lookups.load() < seen + 3) std::this_thread::yield();
  done.store(true);
  for (auto& reader : readers) reader.join();
  // Checked only now that all threads are joined, because a fatal assertion leaves the function at
  // once.
  ASSERT_TRUE(written);
  EXPECT_EQ(bad.load(), 0);
  EXPECT_EQ(LoadLangText("MAIN_CAPTION", 0), "two two");
}

// The listener gets the index after the same rule as the lookups: 0 to 3 pass unchanged, while 4,
// 9 and -2 arrive as 0. Each call sends exactly one event, in order.
TEST(NotifyLanguageTest, SendsClampedIndex) {
  struct Recorder : CoreEvents {
    std::vector<int> got;
    void LanguageChanged(int index) override { got.push_back(index); }
  } rec;
  for (int i : {0, 1, 2, 3, 4, 9, -2}) NotifyLanguage(rec, i);
  EXPECT_EQ(rec.got, (std::vector<int>{0, 1, 2, 3, 0, 0, 0}));
}

}  // namespace
}  // namespace tarvolin
