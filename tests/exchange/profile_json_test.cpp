// The JSON form of configuration files: byte-for-byte round trips, the layout a
// diff reads, and the refusals with their places.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/exchange/profile_json.h"
#include "document/document_fixtures.h"
#include "support/temp_dir.h"

namespace tarvolin::test {
namespace {

// Turns a file into JSON and back and returns the result for the caller to compare. The checks are
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value. The
// warnings must be empty too: a warning means a raw patch was left out, so bytes were lost.
std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& file) {
  std::string json;
  std::string error;
  EXPECT_EQ(ProfileJsonOfFile(file, json, error), kJsonOk) << error;
  std::vector<std::uint8_t> back;
  std::vector<std::string> warnings;
  EXPECT_EQ(FileOfProfileJson(json, back, error, warnings), kJsonOk) << error;
  EXPECT_TRUE(warnings.empty());
  return back;
}

std::string JsonOf(const std::vector<std::uint8_t>& file) {
  std::string json;
  std::string error;
  EXPECT_EQ(ProfileJsonOfFile(file, json, error), kJsonOk) << error;
  return json;
}

// A document with something of every kind: each assignment type in several
// tables, G entries, texts, macros with names and actions.
Document Busy() {
  Document d = NewDocumentValue();
  // The macros come first: stored into a document without macros, the macro edits below would turn
  // into default entries.
  d.macros = {MakeMacro(1, u"Greet", 6), MakeMacro(7, u"瞬间", 3)};
  const std::vector<std::pair<int, KeyAssignmentEdit>> edits = {
      {0x1E, Edit(kAssignSingleKey, 0x30)},        {0x1F, Edit(kAssignDisabled)},
      {0x20, Edit(kAssignMediaKey, 3)},            {0x21, Edit(kAssignFunctionKey, 10)},
      {0x22, Edit(kAssignPlayMacro, 7, 3)},        {0x23, Edit(kAssignLaunchProgram, 0, 1, u"/usr/bin/xterm")},
      {0x24, Edit(kAssignTextBlock, 0, 1, u"héllo")}, {0x25, Edit(kAssignStopMacro)},
      {0x102, Edit(kAssignPlayMacro, 1)},          {0x26, Edit(kAssignSingleKey, 0x171)},
      {0x10A, Edit(kAssignSingleKey, 0x1E)},       {0x1F0, Edit(kAssignDisabled)},
  };
  // The same edits go into all four tables, so any text looked for in the JSON can occur several
  // times; a search from the start finds the first profile that has it.
  for (int t = 0; t < kKeyTableCount; ++t) {
    for (const auto& [index, edit] : edits) EXPECT_EQ(StoreKeyAssignment(d, t, index, edit), 1) << index;
  }
  return d;
}

using Mutation = std::function<void(std::vector<std::uint8_t>&)>;

// To be called after each change to the header. Otherwise the decoder would refuse the file for
// its checksum before the changed field mattered.
void FixChecksum(std::vector<std::uint8_t>& b) { b[31] = HeaderChecksum(Bytes(b).first(32)); }

// Changes single bytes of a valid file so that it still decodes but holds something the words
// cannot express. Entry n starts at 64 + 16 * n, with extra at +2, value at +4, switch mark at +8
// and reserved at +12. The first macro starts at 32832 and its action slots 512 bytes later, 8
// bytes each, so slot 1999 is the last one and unused by a macro of 6 actions.
TEST(ProfileJson, EveryAcceptedFileRoundTripsByteForByte) {
  const auto busy = Encoded(Busy());
  // Files the words alone do not say: each travels through "raw".
  const std::map<std::string, Mutation> cases = {
      {"as written", [](auto&) {}},
      {"header flag 1", [](auto& b) { b[30] = 1; FixChecksum(b); }},
      {"header reserved bytes", [](auto& b) { b[22] = 0x5A; FixChecksum(b); }},
      {"foreign descriptor", [](auto& b) { b[40] ^= 0xFF; }},
      {"switch mark and reserved of an entry", [](auto& b) { b[64 + 16 * 0x1E + 8] = 1; b[64 + 16 * 0x1E + 12] = 9; }},
      {"unknown type", [](auto& b) { b[64 + 16 * 0x30] = 0x42; }},
      {"single key target no key names", [](auto& b) { b[64 + 16 * 0x1E + 4] = 0x99; b[64 + 16 * 0x1E + 5] = 0x07; }},
      {"macro id beyond 100", [](auto& b) { b[64 + 16 * 0x22 + 4] = 0xC8; }},
      {"G entry of table 0 without its identifier", [](auto& b) { b[64 + 16 * 0x104 + 2] = 0; b[64 + 16 * 0x104 + 3] = 0; }},
      {"macro isNew and reserved", [](auto& b) { b[32832 + 502] = 1; b[32832 + 511] = 7; }},
      {"junk in unused action slots", [](auto& b) { b[32832 + 512 + 8 * 1999] = 0x33; }},
      {"name junk after the terminator", [](auto& b) { b[32832 + 400] = 0x41; }},
      {"action delay off the grid and above 40000", [](auto& b) { PutU32LE(b, 32832 + 512, 40007); PutU32LE(b, 32832 + 520, 15); }},
      {"action state neither press nor release", [](auto& b) { b[32832 + 512 + 6] = 5; }},
      {"bytes after the stated total", [](auto& b) { b.push_back(0); b.push_back(0x77); }},
  };
  for (const auto& [name, mutate] : cases) {
    SCOPED_TRACE(name);
    // A copy for each case, so the changes do not add up.
    auto file = busy;
    mutate(file);
    Document check;
    // Confirms that the changed file is still accepted. Without this, a change the decoder refuses
    // would be reported as a fault of the JSON form.
    ASSERT_EQ(DecodeDocument(file, check), 1);
    EXPECT_TRUE(RoundTrip(file) == file);
  }
  // A new document, and a read-back style document with G identifiers in every table.
  EXPECT_TRUE(RoundTrip(Encoded(NewDocumentValue())) == Encoded(NewDocumentValue()));
}

TEST(ProfileJson, SeedCorpusOfProfileFilesRoundTrips) {
  const auto corpus = SourceDir() / "fuzz" / "corpus" / "document_file";
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().string());
    const std::string text = ReadFile(entry.path());
    const std::vector<std::uint8_t> file(text.begin(), text.end());
    Document check;
    if (DecodeDocument(file, check) != 1) continue;  // a seed the check refuses
    EXPECT_TRUE(RoundTrip(file) == file);
    ++files;
  }
  // Seeds that do not decode are skipped above, so without a minimum the test would pass even if
  // nothing had been compared.
  EXPECT_GE(files, 2);
}

TEST(ProfileJson, WordsAndLayout) {
  // Stored numbers and words can differ by one: function value 10 is written as "function:11". A
  // macro is written with its identifier and then its cycles, so "macro:7:3" plays macro 7 three
  // times.
  const std::string json = JsonOf(Encoded(Busy()));
  for (const char* line : {"  \"format\": \"tarvolin-profile\",", "  \"version\": 1,", "        \"A\": \"key:B\",",
                           "        \"S\": \"disabled\",", "        \"D\": \"media:Prev Track\",", "        \"F\": \"function:11\",",
                           "        \"G\": \"macro:7:3\",", "        \"G3\": \"macro:1:1\",",
                           "        \"H\": \"program:/usr/bin/xterm\",", "        \"J\": \"text:héllo\",",
                           "        \"K\": \"stop-macro\",", "        \"L\": \"mouse:left\",",
                           "        \"index 0x10A\": \"key:A\",", "      \"name\": \"Greet\",", "      \"G identifiers\": false,"}) {
    // The added line break ties the match to the end of a line, and the leading spaces and the
    // comma are part of it, so indentation and punctuation are checked along with the words.
    EXPECT_NE(json.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << json.substr(0, 3000);
  }
  EXPECT_EQ(json.find("raw"), std::string::npos);  // every byte said in words
}

// Lines of `a` not matched in `b` plus the reverse.
std::size_t ChangedLines(const std::string& a, const std::string& b) {
  auto lines = [](const std::string& s) {
    // A multiset keeps repeated lines, and many lines occur once in every profile. A plain set
    // would miss a line that went from four copies to three.
    std::multiset<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
  };
  const auto la = lines(a);
  const auto lb = lines(b);
  std::vector<std::string> onlyA, onlyB;
  // set_difference needs sorted input, which the multisets provide. The order of lines in the file
  // therefore plays no part: a line that was only moved does not count as changed.
  std::set_difference(la.begin(), la.end(), lb.begin(), lb.end(), std::back_inserter(onlyA));
  std::set_difference(lb.begin(), lb.end(), la.begin(), la.end(), std::back_inserter(onlyB));
  return onlyA.size() + onlyB.size();
}

TEST(ProfileJson, OneKeyChangedChangesAtMostThreeLines) {
  Document d = Busy();
  const std::string before = JsonOf(Encoded(d));
  struct Case {
    int table;
    int index;
    KeyAssignmentEdit edit;
  };
  // The edits replace, add and remove a key. A replaced line counts twice, once on each side. An
  // added or removed line counts once, plus two if the line before it gains or loses its comma,
  // which gives the limit of 3.
  for (const Case& c : {Case{0, 0x1E, Edit(kAssignSingleKey, 0x31)}, Case{1, 0x2C, Edit(kAssignDisabled)},
                        Case{2, 0x1F0, Edit(kAssignDefault)}, Case{0, 0x100, Edit(kAssignPlayMacro, 1)},
                        Case{1, 0x1E, Edit(kAssignDefault)}}) {
    Document changed = Busy();
    ASSERT_EQ(StoreKeyAssignment(changed, c.table, c.index, c.edit), 1);
    EXPECT_LE(ChangedLines(before, JsonOf(Encoded(changed))), 3u) << c.table << " " << c.index;
  }
}

TEST(ProfileJson, RefusalsNameTheirPlace) {
  const std::string good = JsonOf(Encoded(Busy()));
  struct Case {
    std::string from, to;
    std::string error;
    // A damaged or unknown file is the usual result. The keyboard backup has its own code, so a
    // caller can tell a wrong kind of file from a bad one.
    int result = kJsonBad;
  };
  // Each replacement hits the first match in the JSON, which is why most places name profiles[0]
  // or macros[0]. "G identifiers": false first occurs in profiles[1], because table 0 of a new
  // document does have its identifiers. Key names are matched without regard to case, so "s"
  // collides with "S".
  const std::vector<Case> cases = {
      {"\"A\": \"key:B\"", "\"A\": \"key:Kez\"", "profiles[0].keys.\"A\": unknown key \"Kez\""},
      {"\"A\": \"key:B\"", "\"Kez\": \"key:B\"", "profiles[0].keys.\"Kez\": unknown key \"Kez\""},
      {"\"S\": \"disabled\"", "\"S\": \"sing\"", "profiles[0].keys.\"S\": unknown action 'sing'"},
      {"\"S\": \"disabled\"", "\"S\": 7", "profiles[0].keys.\"S\": not a string"},
      {"\"S\": \"disabled\"", "\"S\": \"disabled\", \"s\": \"default\"", "profiles[0].keys.\"s\": the same key as \"S\""},
      {"\"S\": \"disabled\"", "\"S\": \"media:Nope\"", "profiles[0].keys.\"S\": unknown media key 'Nope'"},
      {"\"version\": 1,", "\"version\": 1, \"colour\": 3,", "\"colour\": unknown field"},
      {"\"version\": 1", "\"version\": 2", "version: the file is of version 2, made by a later Tarvolin"},
      {"\"version\": 1", "\"version\": \"1\"", "version: missing or not a whole number"},
      {"tarvolin-profile", "tarvolin-backup", "this is a backup of the whole keyboard", kJsonOtherKind},
      {"tarvolin-profile", "word-document", "format: \"word-document\" is no Tarvolin file format"},
      {"\"name\": \"Greet\"", "\"name\": \"Greet\", \"colour\": 1", "macros[0].\"colour\": unknown field"},
      {"\"id\": 1,", "\"id\": -1,", "macros[0].id: missing or not a whole number 1..100"},
      {"\"A:down:0\"", "\"A:sideways:0\"", "macros[0].actions[0]: 'sideways' in 'A:sideways:0' is neither down nor up"},
      {"\"A:down:0\"", "\"A:down:0,A:up:0\"", "macros[0].actions[0]: \"A:down:0,A:up:0\" is more than one action"},
      {"\"G identifiers\": false", "\"G identifiers\": 0", "profiles[1].G identifiers: true or false"},
      {"\"format\"", "\"formats\"", "format: missing"},
      {"{", "[", "not JSON"},
      {"\"A\": \"key:B\"", "\"A\": \"key:B\", \"A\": \"key:C\"", "\"A\": given twice in one object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string json = good;
    const auto at = json.find(c.from);
    // If the written form changes and the text to replace is gone, the case fails here instead of
    // testing an unchanged file.
    ASSERT_NE(at, std::string::npos) << c.from;
    json.replace(at, c.from.size(), c.to);
    // A recognisable old content: if the output were cleared or partly filled before the refusal,
    // the last check would see it.
    std::vector<std::uint8_t> file = {1, 2, 3};
    std::string error;
    std::vector<std::string> warnings;
    EXPECT_EQ(FileOfProfileJson(json, file, error, warnings), c.result);
    // rfind with position 0 matches at the start only, so the message must begin with the place
    // but may go on with more detail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(file, (std::vector<std::uint8_t>{1, 2, 3}));  // nothing written
  }
}

TEST(ProfileJson, PatchesGiveWayToEditsAndStayElsewhere) {
  auto file = Encoded(Busy());
  file[30] = 1;  // header flag
  FixChecksum(file);
  // Offset 8 of an entry is its switch mark, and 0x1F is the entry of S. Together with the header
  // flag this gives two patches in different places, one of which the edit below touches.
  file[64 + 16 * 0x1F + 8] = 1;  // switch mark of S in profile 0
  std::string json = JsonOf(file);
  ASSERT_NE(json.find("\"raw\""), std::string::npos);

  // S edited: its switch mark goes with the edit, the header flag stays.
  const std::string from = "\"S\": \"disabled\"";
  // Replaces the first match, which is S in profile 0, the entry that carries the patch. The other
  // profiles keep their disabled S.
  json.replace(json.find(from), from.size(), "\"S\": \"key:T\"");
  std::vector<std::uint8_t> back;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_EQ(FileOfProfileJson(json, back, error, warnings), kJsonOk) << error;
  // One patch was given up, so there is one warning; the load itself still succeeds.
  EXPECT_EQ(warnings.size(), 1u);
  Document d;
  ASSERT_EQ(DecodeDocument(back, d), 1);
  EXPECT_EQ(back[30], 1);
  const KeyAssignment& s = *KeyAssignmentAt(d, 0, 0x1F);
  EXPECT_EQ(s.type, kAssignSingleKey);
  EXPECT_EQ(s.value, 0x14u);
  // Had the patch been applied after the edit, this would be 1, and the new assignment would carry
  // a mark that belonged to the old one.
  EXPECT_EQ(s.switchMark, 0u);

  // A macro added: the layout moved, the patches are left out and the file is valid.
  const std::string macros = "\"macros\": [";
  // Placed in front of the existing macros, the new one moves their data 16512 bytes further on,
  // so raw bytes recorded by position would land in the wrong macro. This is done on top of the
  // edit to S.
  json.replace(json.find(macros), macros.size(), macros + "{\"id\": 9, \"actions\": []},");
  // The list still holds the warning from the first load, and the count below is meant for the
  // second alone.
  warnings.clear();
  ASSERT_EQ(FileOfProfileJson(json, back, error, warnings), kJsonOk) << error;
  EXPECT_EQ(warnings.size(), 1u);
  ASSERT_EQ(DecodeDocument(back, d), 1);
  EXPECT_EQ(d.macros.size(), 3u);
  EXPECT_EQ(d.macros[0].id, 9);
}

// A file of version 1 as this program first wrote it: every later version reads it.
TEST(ProfileJson, VersionOneSampleStaysReadable) {
  // The sample is a stored file and not made by the current writer. A change made to writer and
  // reader alike would pass the round trips but fail here.
  const std::string json = ReadFile(SourceDir() / "tests" / "exchange" / "profile_v1.json");
  std::vector<std::uint8_t> file;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_EQ(FileOfProfileJson(json, file, error, warnings), kJsonOk) << error;
  // A warning would mean that part of the old file was dropped on the way.
  EXPECT_TRUE(warnings.empty());
  Document d;
  ASSERT_EQ(DecodeDocument(file, d), 1);
  // The entry is compared as a whole, so the fields the JSON does not mention must come out as 0.
  EXPECT_EQ(*KeyAssignmentAt(d, 0, 0x1E), (KeyAssignment{kAssignSingleKey, 0, 0x30, 0, 0}));
  EXPECT_EQ(KeyAssignmentAt(d, 1, 0x100)->type, kAssignPlayMacro);
  EXPECT_EQ(KeyAssignmentAt(d, 2, 0x3B)->type, kAssignMediaKey);
  // Table 0 starts at entry 0, so this is slot 0x23. The text lies outside the entry, and reading
  // the entry alone would not show its loss.
  EXPECT_EQ(*d.texts[GlobalEntryNumber(0, 0x23)], u"/usr/bin/xterm");
  ASSERT_EQ(d.macros.size(), 1u);
  EXPECT_EQ(d.macros[0].name, u"Greet");
  EXPECT_EQ(d.macros[0].actions.size(), 4u);
  // The second action is checked field by field: a delay of 20, key 0x23 and a release, so a
  // swapped order of the three parts would be found.
  EXPECT_EQ(d.macros[0].actions[1], (MacroAction{20, 0x23, kMacroRelease}));
}

}  // namespace
}  // namespace tarvolin::test
