// The file form: text packing, round trips, and files that lie.
#include <gtest/gtest.h>

#include "core/common/le_bytes.h"
#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "document_fixtures.h"

namespace tarvolin {
namespace {

using test::Encoded;
using test::MakeMacro;

// Byte position of a key's entry in the file: 64 bytes come first, then 512 entries of 16 bytes
// per table. Table 1, index 188 is entry 700, at 64 + 16 * 700 = 11264. The type is at the start
// of an entry and the value 4 bytes in.
constexpr std::size_t EntryAt(int table, int index) { return 64 + 16 * (512 * table + index); }

// Sets type and value only; a text has to be put into d.texts separately. A failed ASSERT_NE
// leaves just this helper, not the test that called it.
void SetEntry(Document& d, int table, int index, std::uint16_t type, std::uint32_t value = 0) {
  KeyAssignment* e = KeyAssignmentAt(d, table, index);
  ASSERT_NE(e, nullptr);
  e->type = type;
  e->value = value;
}

// The result is dereferenced unchecked, so four bytes must be left at that position.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return *GetU32LE(b, at); }

TEST(DocumentCodec, TwoMacrosAndOneProgramPath) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(1, u"one", 3), MakeMacro(2, u"two", 0)};
  SetEntry(d, 0, 0x1E, kAssignLaunchProgram);
  d.texts[0x1E] = u"C:\\app.exe";  // 10 characters, 22 bytes
  const auto bytes = Encoded(d);
  // A macro record takes 16512 bytes however many actions it has, so the macro without any moves
  // the string area just as far as the one with three.
  const std::size_t areaAt = 32832 + 2 * 16512;
  ASSERT_EQ(bytes.size(), areaAt + 22);
  // Header fields: the total size is at byte 8, the macro count at 14 and the size of the string
  // area at 16.
  EXPECT_EQ(U32(bytes, 8), areaAt + 22);
  EXPECT_EQ(U32(bytes, 16), 22u);
  EXPECT_EQ(*GetU16LE(bytes, 14), 2);
  // For a text assignment the value in the file is an offset in bytes from the start of the string
  // area, not of the file; the first text has 0.
  EXPECT_EQ(U32(bytes, EntryAt(0, 0x1E) + 4), 0u);
  EXPECT_EQ(bytes[areaAt], 'C');
  EXPECT_EQ(bytes[areaAt + 1], 0);
  EXPECT_EQ(bytes[areaAt + 18], 'e');
  EXPECT_EQ(*GetU16LE(bytes, areaAt + 20), 0);  // terminator
  EXPECT_TRUE(IsValidDocumentHeader(bytes));
}

TEST(DocumentCodec, TextOffsetsFollowSlotOrder) {
  Document d = NewDocumentValue();
  SetEntry(d, 0, 5, kAssignTextBlock);
  // Slot 700 is entry 188 of table 1, since table 1 begins at slot 512.
  SetEntry(d, 1, 700 - 512, kAssignLaunchProgram);
  d.texts[5] = u"seven77";         // 16 bytes
  d.texts[700] = u"twelve chars";  // 26 bytes
  const auto bytes = Encoded(d);
  EXPECT_EQ(U32(bytes, EntryAt(0, 5) + 4), 0u);
  // The second text starts where the first one ends: seven characters and a terminator take 16
  // bytes. With the 26 of the second, the area comes to 42.
  EXPECT_EQ(U32(bytes, EntryAt(1, 700 - 512) + 4), 16u);
  EXPECT_EQ(U32(bytes, 16), 42u);
  EXPECT_EQ(bytes.size(), 32832u + 42u);
  EXPECT_EQ(bytes[32832 + 16], 't');
}

TEST(DocumentCodec, TextOfOtherTypeIsNotWrittenAndItsShareStaysZero) {
  Document d = NewDocumentValue();
  SetEntry(d, 0, 3, kAssignSingleKey, 0x1E);
  d.texts[3] = u"hidden";  // 14 bytes, counted but not written
  SetEntry(d, 0, 9, kAssignLaunchProgram);
  d.texts[9] = u"run";  // 8 bytes, packed at 0
  const auto bytes = Encoded(d);
  // The size counts every text present, 14 + 8 = 22, but only the texts of fitting entries are
  // written. These are packed from the start, so the uncounted-for 14 bytes lie at the end as
  // zeros.
  ASSERT_EQ(U32(bytes, 16), 22u);
  ASSERT_EQ(bytes.size(), 32832u + 22u);
  EXPECT_EQ(U32(bytes, EntryAt(0, 3) + 4), 0x1Eu);  // value untouched
  EXPECT_EQ(U32(bytes, EntryAt(0, 9) + 4), 0u);
  EXPECT_EQ(bytes[32832], 'r');
  for (std::size_t i = 32832 + 8; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

Document RichDocument() {
  Document d = NewDocumentValue();
  // Goes to the edges of the form: 2000 actions, the longest name of 249 characters, a name
  // outside Latin script and a macro without actions. The ids are out of order, so sorting them
  // would show.
  d.macros = {MakeMacro(3, u"first", 2000), MakeMacro(1, u"名前", 1), MakeMacro(7, std::u16string(249, u'x'), 0)};
  for (int t = 0; t < 4; ++t) {
    SetEntry(d, t, 0x10 + t, kAssignSingleKey, 0x1E);
    SetEntry(d, t, 0x20, kAssignPlayMacro, 3);
    SetEntry(d, t, 0x21, kAssignMediaKey, 14);
    SetEntry(d, t, 0x22, kAssignFunctionKey, 10);
    SetEntry(d, t, 0x23, kAssignDisabled);
    SetEntry(d, t, 0x24, kAssignStopMacro);
    SetEntry(d, t, 0x30, kAssignLaunchProgram);
    d.texts[GlobalEntryNumber(t, 0x30)] = u"/usr/bin/prog" + std::u16string(1, static_cast<char16_t>(u'0' + t));
    SetEntry(d, t, 0x31, kAssignTextBlock);
    // An empty text is not the same as no text: the slot must still be filled after a round trip.
    d.texts[GlobalEntryNumber(t, 0x31)] = u"";
  }
  KeyAssignmentAt(d, 2, 0x40)->switchMark = 1;
  // An odd value in a reserved field shows whether the codec carries it along or quietly clears
  // it.
  KeyAssignmentAt(d, 2, 0x40)->reserved = 0xDEADBEEF;
  d.base->descriptor[24] = 0x77;  // descriptor is carried as read
  return d;
}

TEST(DocumentCodec, RoundTripKeepsEverything) {
  const Document d = RichDocument();
  const auto bytes = Encoded(d);
  Document back;
  ASSERT_EQ(DecodeDocument(bytes, back), 1);
  test::ExpectSameDocument(d, back);
  // Encoding the result again and comparing bytes also catches a loss in anything the
  // field-by-field comparison might not look at.
  EXPECT_EQ(Encoded(back), bytes);
}

TEST(DocumentCodec, LaunchPathBelongsToItsProfileOnly) {
  Document d = NewDocumentValue();
  SetEntry(d, 1, 0x1E, kAssignLaunchProgram);
  // The same key index exists in every table, so slot 512 + 30 = 542 must not show up as 30 or as
  // 1054.
  d.texts[512 + 0x1E] = u"/opt/tool";
  Document back;
  ASSERT_EQ(DecodeDocument(Encoded(d), back), 1);
  EXPECT_EQ(back.texts[512 + 0x1E], u"/opt/tool");
  EXPECT_FALSE(back.texts[0x1E].has_value());
  EXPECT_FALSE(back.texts[1024 + 0x1E].has_value());
  EXPECT_EQ(KeyAssignmentAt(back, 0, 0x1E)->type, kAssignDefault);
}

TEST(DocumentCodec, EncodeRefusesWhatTheFormCannotHold) {
  Document d = NewDocumentValue();
  // The ids run from 1 to 100 and the last macro gets 1 again, so no id is above 100 while the
  // list holds 101.
  for (std::uint16_t i = 0; i < 101; ++i) d.macros.push_back(MakeMacro(static_cast<std::uint16_t>(i % 100 + 1), u"", 0));
  std::vector<std::uint8_t> out = {1, 2, 3};
  EXPECT_EQ(EncodeDocument(d, out), 0);
  // A refused document leaves the caller's buffer as it was, here with its three bytes.
  EXPECT_EQ(out.size(), 3u);
  d.macros = {MakeMacro(1, u"", 2001)};
  EXPECT_EQ(EncodeDocument(d, out), 0);
}

// --- Files that lie ---------------------------------------------------------

std::vector<std::uint8_t> WithTextAt(std::uint32_t offset, std::vector<std::uint8_t> area) {
  Document d = NewDocumentValue();
  auto bytes = Encoded(d);
  // The offset is patched into finished bytes because the encoder works out offsets itself and
  // would not write a wrong one.
  PutU16LE(bytes, EntryAt(0, 0x1E), kAssignLaunchProgram);
  PutU32LE(bytes, EntryAt(0, 0x1E) + 4, offset);
  bytes.insert(bytes.end(), area.begin(), area.end());
  // Must come after the area is appended: the header has to agree with the new size, or the file
  // would be refused before its offset is looked at.
  InitHeader(bytes, 0, static_cast<std::uint32_t>(area.size()), 0);
  return bytes;
}

TEST(DocumentCodec, TextOffsetsAreCheckedAgainstTheStringArea) {
  struct Case {
    const char* what;
    std::uint32_t offset;
    std::vector<std::uint8_t> area;
    std::u16string text;
  };
  // Offsets are in bytes but characters take two: offset 2 skips the x and reads "ab", and 3 is
  // taken as 2. A bad offset does not refuse the file; the entry keeps its type and gets an empty
  // text.
  const std::vector<Case> cases = {
      {"inside", 2, {'x', 0, 'a', 0, 'b', 0, 0, 0}, u"ab"},
      {"odd offset rounds down", 3, {'x', 0, 'a', 0, 'b', 0, 0, 0}, u"ab"},
      {"no terminator: up to the area's end", 0, {'a', 0, 'b', 0}, u"ab"},
      {"odd-sized area: last byte ignored", 0, {'a', 0, 'b'}, u"a"},
      {"offset at the end", 4, {'a', 0, 0, 0}, u""},
      {"offset far outside", 0xFFFFFFFF, {'a', 0, 0, 0}, u""},
      {"no area at all", 0, {}, u""},
  };
  for (const auto& c : cases) {
    Document back;
    ASSERT_EQ(DecodeDocument(WithTextAt(c.offset, c.area), back), 1) << c.what;
    ASSERT_TRUE(back.texts[0x1E].has_value()) << c.what;
    EXPECT_EQ(*back.texts[0x1E], c.text) << c.what;
    // The offset has meaning only in the file. In memory the value is 0 and the text is found by
    // its slot.
    EXPECT_EQ(KeyAssignmentAt(back, 0, 0x1E)->value, 0u) << c.what;
    EXPECT_EQ(KeyAssignmentAt(back, 0, 0x1E)->type, kAssignLaunchProgram) << c.what;
  }
}

// The area is 4002 bytes, and one entry reading from 0 uses all of it. A second would bring the
// sum to 8004, so many entries on one text could otherwise fill memory from a small file.
TEST(DocumentCodec, OverlappingTextsCannotMultiplyMemory) {
  std::vector<std::uint8_t> area(4000, 'a');
  area.push_back(0);
  area.push_back(0);
  auto bytes = WithTextAt(0, area);
  // A second entry pointing at the same text exceeds what the area holds.
  PutU16LE(bytes, EntryAt(2, 0x1E), kAssignTextBlock);
  InitHeader(bytes, 0, static_cast<std::uint32_t>(area.size()), 0);
  Document out = NewDocumentValue();
  out.texts[1] = u"kept";
  EXPECT_EQ(DecodeDocument(bytes, out), 0);
  EXPECT_EQ(out.texts[1], u"kept");
}

TEST(DocumentCodec, BadFilesChangeNothing) {
  const auto good = Encoded(RichDocument());
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte short of its total", {good.begin(), good.end() - 1}});
  cases.push_back({"header only", {good.begin(), good.begin() + 32}});
  auto badChecksum = good;
  badChecksum[31] ^= 1;
  cases.push_back({"checksum", badChecksum});
  auto tooManyActions = good;
  PutU16LE(tooManyActions, 32832 + 508, 2001);
  cases.push_back({"2001 actions", tooManyActions});
  auto hugeMacroCount = good;
  PutU16LE(hugeMacroCount, 14, 0xFFFF);
  // With the checksum made right again, the macro count has to be what fails. Records for 65535
  // macros would need 1,082,113,920 bytes, far more than the file has.
  hugeMacroCount[31] = HeaderChecksum(hugeMacroCount);
  cases.push_back({"65535 macros", hugeMacroCount});
  for (const auto& c : cases) {
    // Each case decodes into a document that already holds something, so a decoder that clears or
    // half fills its output before it fails is noticed.
    Document out = NewDocumentValue();
    out.macros.push_back(MakeMacro(9, u"keep", 1));
    EXPECT_EQ(DecodeDocument(c.bytes, out), 0) << c.what;
    ASSERT_EQ(out.macros.size(), 1u) << c.what;
    EXPECT_EQ(out.macros[0].name, u"keep") << c.what;
  }
  // Trailing bytes beyond the stated total are ignored.
  auto longer = good;
  longer.push_back(0xAB);
  Document back;
  EXPECT_EQ(DecodeDocument(longer, back), 1);
  test::ExpectSameDocument(RichDocument(), back);
}

TEST(DocumentCodec, MacroNameWithoutTerminatorIsCut) {
  Document d = NewDocumentValue();
  d.macros = {MakeMacro(1, u"", 1)};
  auto bytes = Encoded(d);
  // Fills all 250 units of the name field, the terminator's place included. The decoder must stop
  // at 249 characters and not read on into the fields behind the name.
  for (std::size_t i = 0; i < 250; ++i) PutU16LE(bytes, 32832 + 2 * i, u'n');
  Document back;
  ASSERT_EQ(DecodeDocument(bytes, back), 1);
  EXPECT_EQ(back.macros[0].name, std::u16string(249, u'n'));
}

}  // namespace
}  // namespace tarvolin
