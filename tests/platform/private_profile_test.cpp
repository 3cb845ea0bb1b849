/*
 * Checks reading and writing single values of INI files with the semantics of the Windows profile
 * calls, and the CIniFile wrapper on top. Tests write exact bytes to a temporary folder, call one
 * function and compare either the value read or the whole file. Reading never fails: it falls back
 * to the caller's default. Writing returns false when refused or failed and must then leave the
 * old file as it was; when it succeeds, everything but the one value keeps its bytes, encoding and
 * line ends.
 */
#include "core/platform/private_profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "core/platform/ini_file.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Several tests depend on this text: the read table looks up nearly each line, and the write tests
// compare the whole file with it. The order matters too, as DUP and the second [TEXT] section show
// that the first match wins.
const std::string kSample =
    "; a comment line\n"
    "[TEXT]\n"
    "MAIN_CAPTION = Tarvolin Keyboard  \n"
    "EMPTY=\n"
    "BLANKS=   \t \n"
    "\tINDENTED\t=\tvalue with ; semicolon\n"
    ";COMMENTED=never\n"
    "NOEQUALS\n"
    "Mixed_Case=mc\n"
    "DUP=first\n"
    "DUP=second\n"
    "QUOTED=\" keeps blanks \"\n"
    "SINGLE='x'\n"
    "HALF=\"open\n"
    "MISMATCH=\"x'\n"
    "ONEQUOTE=\"\n"
    "[ light ]\n"
    "Usb=USB rate\n"
    "[TEXT]\n"
    "LATER=in a second TEXT section\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  // Counts the terminator as the Windows call does, so a capacity of 9 leaves room for 8
  // characters, and 1 and 0 both give an empty string.
  std::size_t capacity;
  const char* expected;
};

TEST(PrivateProfileRead, SemanticsTable) {
  TempDir dir;
  const auto path = (dir / "a.ini").string();
  WriteFile(path, kSample);
  // Names match without regard to case, and blanks around names and values are dropped. Quotes go
  // only as a matching pair, after the trimming, so QUOTED keeps its inner blanks while HALF,
  // MISMATCH and ONEQUOTE keep their quotes. A semicolon starts a comment only at the start of a
  // line. The default "#Error" separates a missing key from an empty value.
  const ReadCase cases[] = {
      {"TEXT", "MAIN_CAPTION", "#Error", 260, "Tarvolin Keyboard"},
      {"text", "main_caption", "#Error", 260, "Tarvolin Keyboard"},
      {"TEXT", "EMPTY", "#Error", 260, ""},
      {"TEXT", "BLANKS", "#Error", 260, ""},
      {"TEXT", "INDENTED", "#Error", 260, "value with ; semicolon"},
      {"TEXT", "COMMENTED", "#Error", 260, "#Error"},
      {"TEXT", ";COMMENTED", "#Error", 260, "#Error"},
      {"TEXT", "NOEQUALS", "#Error", 260, "#Error"},
      {"TEXT", "MIXED_CASE", "#Error", 260, "mc"},
      {"TEXT", "DUP", "#Error", 260, "first"},
      {"TEXT", "MISSING", "#Error", 260, "#Error"},
      {"TEXT", "QUOTED", "#Error", 260, " keeps blanks "},
      {"TEXT", "SINGLE", "#Error", 260, "x"},
      {"TEXT", "HALF", "#Error", 260, "\"open"},
      {"TEXT", "MISMATCH", "#Error", 260, "\"x'"},
      {"TEXT", "ONEQUOTE", "#Error", 260, "\""},
      {"TEXT", "MISSING", "", 260, ""},
      {"LIGHT", "usb", "#Error", 260, "USB rate"},
      {"LIGHT", "MAIN_CAPTION", "#Error", 260, "#Error"},
      {"TEXT", "LATER", "#Error", 260, "#Error"},  // only the first TEXT section counts
      {"NOSECTION", "Usb", "dflt", 260, "dflt"},
      {"TEXT", "MAIN_CAPTION", "#Error", 9, "Tarvolin"},
      {"TEXT", "MAIN_CAPTION", "#Error", 1, ""},
      {"TEXT", "MAIN_CAPTION", "#Error", 0, ""},
      {"TEXT", "MISSING", "#Error", 4, "#Er"},  // the default is cut too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadPrivateProfileString(c.section, c.key, c.def, c.capacity, path), c.expected)
        << c.section << "/" << c.key << " cap " << c.capacity;
  }
}

TEST(PrivateProfileRead, MissingFileGivesDefault) {
  TempDir dir;
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "A", "#Error", 260, (dir / "none.ini").string()),
            "#Error");
  // The path is the folder itself, which can be opened but not read as a file.
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "A", "#Error", 260, dir.path().string()), "#Error");
  // A FIFO in place of the file is no INI file, and reading it must not block.
  const auto fifo = (dir / "fifo.ini").string();
  // A plain open of a FIFO for reading waits until a writer appears, so a reader without a check
  // would hang here.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "A", "#Error", 260, fifo), "#Error");
  EXPECT_FALSE(WritePrivateProfileString("TEXT", "A", "v", fifo));
}

TEST(PrivateProfileRead, CutCountsCharactersNotBytes) {
  TempDir dir;
  const auto path = (dir / "zh.ini").string();
  // 300 three-byte characters: the cut keeps 259 whole characters.
  std::string longText;
  for (int i = 0; i < 300; ++i) longText += "\xE4\xB8\xAD";  // U+4E2D
  // The literals are split because a hex escape takes every hex digit that follows: "\xAD" joined
  // to "b" would be read as one longer escape.
  WriteFile(path, "[TEXT]\nLONG=" + longText + "\nMIX=a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80" "c\n");
  const auto got = ReadPrivateProfileString("TEXT", "LONG", "#Error", 260, path);
  // Capacity 260 leaves 259 characters, which is 777 bytes here; counting bytes would cut inside a
  // character.
  EXPECT_EQ(got.size(), 259u * 3u);
  EXPECT_EQ(got, longText.substr(0, 259 * 3));
  // The last case shows that a character outside the BMP counts as one: capacity 5 holds four
  // characters, the last of them four bytes long, and would not if UTF-16 units were counted.
  const std::pair<std::size_t, std::string> mixCases[] = {
      {2, "a"},
      {3, "a\xE4\xB8\xAD"},
      {4, "a\xE4\xB8\xAD" "b"},
      {5, "a\xE4\xB8\xAD" "b\xF0\x9F\x98\x80"},
  };
  for (const auto& [cap, expected] : mixCases) {
    EXPECT_EQ(ReadPrivateProfileString("TEXT", "MIX", "", cap, path), expected) << cap;
  }
}

TEST(PrivateProfileRead, MalformedUtf8IsCutPerByte) {
  TempDir dir;
  const auto path = (dir / "bad.ini").string();
  WriteFile(path, "[T]\nK=\xFF\xFE\xE4\xB8x\n");  // two stray bytes, a truncated sequence
  // Each byte that is not part of a whole sequence counts as one character, so capacity 3 keeps
  // two bytes. Capacity 5 keeps four and cuts only the x.
  EXPECT_EQ(ReadPrivateProfileString("T", "K", "", 3, path), "\xFF\xFE");
  EXPECT_EQ(ReadPrivateProfileString("T", "K", "", 5, path), "\xFF\xFE\xE4\xB8");
}

TEST(PrivateProfileRead, Encodings) {
  TempDir dir;
  // The byte order mark has to be skipped, or the first line would not start with a bracket and
  // the section would not be found.
  const std::string bom8 = "\xEF\xBB\xBF[TEXT]\nMAIN_CAPTION=\xE4\xB8\xAD\xE6\x96\x87\n";
  WriteFile(dir / "bom8.ini", bom8);
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "MAIN_CAPTION", "", 260, (dir / "bom8.ini").string()),
            "\xE4\xB8\xAD\xE6\x96\x87");
  // The same text as UTF-16LE with BOM, including a character outside the BMP.
  const std::string u16 = std::string("\xFF\xFE", 2) +
      std::string("[\0T\0]\0\r\0\n\0K\0=\0\x2D\x4E\x3D\xD8\x00\xDE!\0\r\0\n\0", 26);
  // The text carries null bytes, hence the explicit lengths above. The bytes 3D D8 00 DE are the
  // surrogate pair D83D DE00, which must be joined to U+1F600, four bytes in UTF-8.
  WriteFile(dir / "u16.ini", u16);
  EXPECT_EQ(ReadPrivateProfileString("t", "k", "", 260, (dir / "u16.ini").string()),
            "\xE4\xB8\xAD\xF0\x9F\x98\x80!");
}

TEST(PrivateProfileWrite, ReplacesOnlyTheValueAndKeepsEverythingElse) {
  TempDir dir;
  const auto path = (dir / "a.ini").string();
  WriteFile(path, kSample);
  ASSERT_TRUE(WritePrivateProfileString("text", "mixed_case", "new value", path));
  std::string expected = kSample;
  // The key was written in lower case, yet the file keeps its own spelling; 13 is the length of
  // "Mixed_Case=mc".
  expected.replace(expected.find("Mixed_Case=mc"), 13, "Mixed_Case=new value");
  EXPECT_EQ(ReadFile(path), expected);
}

TEST(PrivateProfileWrite, AddsKeyAfterLastKeyOfSectionAndNewSectionAtEnd) {
  TempDir dir;
  const auto path = (dir / "a.ini").string();
  // The file uses "\r\n" and its last line has no line end; both matter for what is added below.
  WriteFile(path, "[KEYCOLOR]\r\nA=1\r\n; note\r\n\r\n[OTHER]\r\nB=2");
  ASSERT_TRUE(WritePrivateProfileString("KEYCOLOR", "DengCheck", "1", path));
  // The new key follows A=1 directly, ahead of the comment and the blank line, and takes over the
  // file's line ends.
  EXPECT_EQ(ReadFile(path), "[KEYCOLOR]\r\nA=1\r\nDengCheck=1\r\n; note\r\n\r\n[OTHER]\r\nB=2");
  ASSERT_TRUE(WritePrivateProfileString("NEW", "K", "v", path));
  // B=2 gets its missing line end first, or the new section header would be glued to the value.
  EXPECT_EQ(ReadFile(path),
            "[KEYCOLOR]\r\nA=1\r\nDengCheck=1\r\n; note\r\n\r\n[OTHER]\r\nB=2\r\n[NEW]\r\nK=v\r\n");
  ASSERT_TRUE(WritePrivateProfileString("OTHER", "C", "3", path));
  EXPECT_EQ(ReadPrivateProfileString("OTHER", "C", "", 260, path), "3");
  EXPECT_EQ(ReadPrivateProfileString("OTHER", "B", "", 260, path), "2");
  // An empty value is still stored as a key: the read gives an empty string and not the default
  // "#".
  ASSERT_TRUE(WritePrivateProfileString("EMPTY_SECTION_NEXT", "X", "", path));
  EXPECT_EQ(ReadPrivateProfileString("EMPTY_SECTION_NEXT", "X", "#", 260, path), "");
}

TEST(PrivateProfileWrite, LoneCarriageReturnAtTheEndReadsTheSameBeforeAndAfter) {
  // Found by fuzzing: the value of a last line ending in "\r" without "\n" used to
  // lose its '\r' once a write added a line after it.
  TempDir dir;
  const auto path = (dir / "cr.ini").string();
  WriteFile(path, "[TEXT]\nPROFILE_1=Profile 1\r");
  // The '\r' at the end is no part of the value. The write below puts a new line behind this one,
  // and the value must not change through that.
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "PROFILE_1", "#Error", 260, path), "Profile 1");
  ASSERT_TRUE(WritePrivateProfileString("TEXT", "MAIN_CAPTION", "Tarvolin", path));
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "PROFILE_1", "#Error", 260, path), "Profile 1");
  EXPECT_EQ(ReadPrivateProfileString("TEXT", "MAIN_CAPTION", "#Error", 260, path), "Tarvolin");
}

TEST(PrivateProfileWrite, CreatesMissingFileAsUtf8) {
  TempDir dir;
  const auto path = (dir / "wskb.ini").string();
  ASSERT_TRUE(WritePrivateProfileString("KEYCOLOR", "DengCheck", "0", path));
  // A new file gets no byte order mark and plain "\n" line ends.
  EXPECT_EQ(ReadFile(path), "[KEYCOLOR]\nDengCheck=0\n");
}

TEST(PrivateProfileWrite, KeepsEncodingAndRoundTrips) {
  TempDir dir;
  struct Case {
    const char* name;
    std::string bytes;
    std::string expectedAfter;
  };
  // The length is given because the first byte is null. Such a lone surrogate has no valid UTF-8
  // form.
  const std::string lone = std::string("\x00\xD8", 2);  // unpaired high surrogate, kept as is
  const Case cases[] = {
      {"bom8", "\xEF\xBB\xBF[A]\nK=old\n", "\xEF\xBB\xBF[A]\nK=\xE4\xB8\xAD\n"},
      {"plain8", "[A]\nK=old\n", "[A]\nK=\xE4\xB8\xAD\n"},
      {"u16",
       std::string("\xFF\xFE[\0A\0]\0\n\0K\0=\0o\0", 16) + lone + std::string("\n\0", 2),
       std::string("\xFF\xFE[\0A\0]\0\n\0K\0=\0\x2D\x4E\n\0", 18)},
  };
  // The value is passed as UTF-8 and stored in the encoding of the file: E4 B8 AD in the first two
  // cases, 2D 4E in the UTF-16 one. The byte order mark stays or stays absent.
  for (const auto& c : cases) {
    const auto path = (dir / c.name).string();
    WriteFile(path, c.bytes);
    ASSERT_TRUE(WritePrivateProfileString("A", "K", "\xE4\xB8\xAD", path)) << c.name;
    EXPECT_EQ(ReadFile(path), c.expectedAfter) << c.name;
    EXPECT_EQ(ReadPrivateProfileString("A", "K", "", 260, path), "\xE4\xB8\xAD") << c.name;
  }
  // A key elsewhere in a UTF-16 file: the unpaired surrogate line survives byte for byte.
  const auto path = (dir / "u16b").string();
  const std::string original = std::string("\xFF\xFE[\0A\0]\0\n\0K\0=\0", 14) + lone +
                               std::string("\n\0", 2);
  WriteFile(path, original);
  ASSERT_TRUE(WritePrivateProfileString("A", "Z", "1", path));
  // "\0001" is the null byte "\000" followed by the digit 1, as an octal escape takes at most
  // three digits; "\01" would be a single byte.
  EXPECT_EQ(ReadFile(path), original + std::string("Z\0=\0001\0\n\0", 8));
}

TEST(PrivateProfileWrite, RefusesWhatAnIniLineCannotHold) {
  TempDir dir;
  const auto path = (dir / "a.ini").string();
  WriteFile(path, kSample);
  // Each of these would read back as something else: a line break starts a new line, an equals
  // sign ends the key early, a leading semicolon makes a comment, a leading bracket a section, and
  // a closing bracket ends the section name.
  const std::tuple<const char*, const char*, const char*> bad[] = {
      {"TEXT", "K", "two\nlines"}, {"TEXT", "K", "cr\r"},  {"TEXT", "A=B", "v"},
      {"TEXT", ";K", "v"},         {"TEXT", "[K", "v"},    {"TEXT", "", "v"},
      {"TEXT", "  ", "v"},         {"", "K", "v"},         {"TE]XT", "K", "v"},
      {"TE\nXT", "K", "v"},        {"TEXT", "K\n", "v"},
  };
  for (const auto& [s, k, v] : bad) {
    EXPECT_FALSE(WritePrivateProfileString(s, k, v, path)) << s << "/" << k;
  }
  // Compared once after the loop, so no refused call may have touched the file.
  EXPECT_EQ(ReadFile(path), kSample);
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "v", dir.path().string()));  // a folder
  // Missing parent folders are not created, unlike a missing file.
  EXPECT_FALSE(WritePrivateProfileString("A", "K", "v", (dir / "no/such/folder.ini").string()));
}

TEST(PrivateProfileWrite, FailedWriteLeavesOldFileAndNoTemporary) {
  TempDir dir;
  const auto path = (dir / "a.ini").string();
  WriteFile(path, kSample);
  // Limit the size of files this process may write, so the new content cannot be written.
  std::signal(SIGXFSZ, SIG_IGN);
  // SIGXFSZ is ignored above because by default it ends the process; ignored, the write past the
  // limit fails with an error instead.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  // Enough for the old content and 10 bytes more, but not for the value of 1000 characters.
  small.rlim_cur = kSample.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool ok = WritePrivateProfileString("TEXT", "HUGE", std::string(1000, 'x'), path);
  // Restored before the checks, so that the limit cannot affect later tests or an output file of
  // the test run.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(path), kSample);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
  // Only a.ini may remain; a temporary left behind would make it two.
  EXPECT_EQ(entries, 1);
}

TEST(PrivateProfileWrite, KeepsPermissionsAndFollowsSymlink) {
  TempDir dir;
  const auto real = dir / "real.ini";
  const auto link = dir / "link.ini";
  WriteFile(real, "[A]\nK=1\n");
  std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(WritePrivateProfileString("A", "K", "2", link.string()));
  // Renaming a new file over the link's own path would replace the link and leave real.ini with
  // the old value.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadFile(real), "[A]\nK=2\n");
  // Mode 0640 differs from what a new file commonly gets, so a replacement that did not carry the
  // mode over would show.
  EXPECT_EQ(std::filesystem::status(real).permissions(),
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                std::filesystem::perms::group_read);
}

TEST(CIniFileTest, ReadsWithLongLimitAndEmptyAsNothing) {
  TempDir dir;
  const auto path = (dir / "Main.ini").string();
  WriteFile(path, "[SCREEN]\nMain=main.png\nMask=\nLong=" + std::string(3000, 'L') + "\n");
  CIniFile ini;
  ini.Open(path);
  EXPECT_EQ(ini.Path(), path);
  EXPECT_EQ(ini.ReadString("SCREEN", "Main", ""), "main.png");
  // The key exists with an empty value, so the default "x" is not used, and the empty result comes
  // back as no value.
  EXPECT_EQ(ini.ReadString("SCREEN", "Mask", "x"), std::nullopt);
  EXPECT_EQ(ini.ReadString("SCREEN", "Absent", ""), std::nullopt);
  EXPECT_EQ(ini.ReadString("SCREEN", "Absent", "1,1,1,1,x"), "1,1,1,1,x");
  // The limit here is 2048 with the terminator, so 2047 of the 3000 letters remain.
  EXPECT_EQ(ini.ReadString("SCREEN", "Long", "")->size(), 2047u);
  ASSERT_TRUE(ini.WriteString("SCREEN", "Mask", "mask.png"));
  EXPECT_EQ(ini.ReadString("SCREEN", "Mask", ""), "mask.png");
  // Reopening replaces the path; a long path is kept whole.
  const std::string deep = (dir / std::string(300, 'd')).string();
  // A name of 300 letters is longer than common Linux file systems allow. Open only has to keep
  // the path, and the read then falls back to its default.
  ini.Open(deep);
  EXPECT_EQ(ini.Path(), deep);
  EXPECT_EQ(ini.ReadString("SCREEN", "Main", "dflt"), "dflt");
}

}  // namespace
}  // namespace tarvolin
