// The keyboard's macro area: known bytes, sizes, round trips and hostile images.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/macro_area.h"
#include "core/platform/app_paths.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using Image = std::vector<std::uint8_t>;

// Asks MacroAreaSizes for the buffer length first, because EncodeMacroArea accepts a buffer of
// exactly the right size and refuses others. An encoding failure is recorded as a test failure,
// and the image is returned all the same.
Image Encode(const std::vector<MacroRecord>& macros, bool withNames) {
  const MacroAreaSize sizes = MacroAreaSizes(macros);
  Image image(withNames ? sizes.withNames : sizes.withoutNames);
  EXPECT_EQ(EncodeMacroArea(macros, image, withNames), 1);
  return image;
}

// Takes the id first, unlike the member order of MacroRecord, and leaves the third member at 0,
// which is also what decoding yields.
MacroRecord Macro(std::uint16_t id, const std::u16string& name, std::vector<MacroAction> actions,
                  std::uint8_t cycles = 1) {
  return MacroRecord{name, cycles, 0, id, std::move(actions)};
}

// The four bytes of action `a` of the only macro of a one-macro image.
std::vector<std::uint8_t> ActionBytes(const Image& image, std::size_t a) {
  // The actions follow the 16-byte header, one 2-byte offset and the 4-byte block header, so
  // action 0 is at byte 22 and action 1 at byte 26. With a second macro the offset table would
  // grow and these positions would be wrong.
  const std::size_t at = 16 + 2 + 4 + 4 * a;
  return {image.begin() + static_cast<long>(at), image.begin() + static_cast<long>(at + 4)};
}

class MacroAreaTest : public ::testing::Test {
 protected:
  // Decoding names a nameless macro with the prefix from the language file, so the file and the
  // program folder have to be in place before a test decodes.
  void SetUp() override {
    AppPaths paths;
    // Joining an empty component gives the path its trailing separator.
    paths.programFolder = (program_ / "").string();
    test::WriteFile(program_ / "Lang0409.ini", "[TEXT]\nMACRO_NEW_PREFIX=Macro\n");
    SetAppPaths(paths);
  }
  test::TempDir program_;
};

TEST_F(MacroAreaTest, EmptyListIsTheHeaderAlone) {
  const Image image = Encode({}, true);
  // The header holds the two magic bytes, the total size 0x0010 at byte 2, the macro count at byte
  // 4 and the names flag at byte 6, with the low byte first.
  EXPECT_EQ(image, (Image{0xAA, 0x55, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Encode({}, false)[6], 0);
  // The list starts with an entry so that the empty result shows that decoding replaces the
  // contents instead of adding to them.
  std::vector<MacroRecord> out = {Macro(5, u"x", {})};
  ASSERT_EQ(DecodeMacroArea(image, out, 0), 1);
  EXPECT_TRUE(out.empty());
}

TEST_F(MacroAreaTest, ActionBytesByKey) {
  struct Case {
    const char* what;
    std::uint16_t key;
    std::vector<std::uint8_t> bytes;  // press after 100 ms
  };
  // The first two bytes form a little-endian word: the low 12 bits are the delay in tens of
  // milliseconds, so 100 ms is 0x00A, and the top bit marks a press. The three bits between tell
  // the kind of action, as in 0xA0 for keyboard keys and 0x90 for the mouse. Modifiers are sent as
  // a bit (0x02 for Left Shift), other keys as a usage. A key without a usage still takes up an
  // action, so its delay is kept.
  const std::vector<Case> cases = {
      {"Left Shift", 0x02A, {0x0A, 0xA0, 0x01, 0x02}},
      {"Left Ctrl", 0x01D, {0x0A, 0xA0, 0x01, 0x01}},
      {"Right Win", 0x15C, {0x0A, 0xA0, 0x01, 0x80}},
      {"Right Alt", 0x138, {0x0A, 0xA0, 0x01, 0x40}},
      {"A", 0x01E, {0x0A, 0xA0, 0x02, 0x04}},
      {"Num Enter", 0x11C, {0x0A, 0xA0, 0x02, 0x58}},
      {"Mute reported on page 7", 0x120, {0x0A, 0xA0, 0x02, 0xCD}},
      {"Power", 0x15E, {0x0A, 0xC0, 0x81, 0x00}},
      {"left button", 0x171, {0x0A, 0x90, 0x01, 0x01}},
      {"middle button", 0x173, {0x0A, 0x90, 0x01, 0x04}},
      {"wheel up", 0x161, {0x0A, 0x90, 0x05, 0x01}},
      {"wheel down", 0x162, {0x0A, 0x90, 0x05, 0xFF}},
      {"no usage", 0x064, {0x0A, 0x80, 0x00, 0x00}},
      {"no key", 0x000, {0x0A, 0x80, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    const Image image = Encode({Macro(1, u"", {{100, c.key, kMacroPress}, {100, c.key, kMacroRelease}})}, false);
    EXPECT_EQ(ActionBytes(image, 0), c.bytes) << c.what;
    auto release = c.bytes;
    // A release differs from the press in the top bit of the second byte alone.
    release[1] &= 0x7F;
    EXPECT_EQ(ActionBytes(image, 1), release) << c.what;
  }
}

TEST_F(MacroAreaTest, DelaysInTensOfMilliseconds) {
  // The longest delay in 2000 actions checks both the field and the total size: 16 + 2 + 4 + 8000
  // = 8022 bytes.
  std::vector<MacroAction> actions(2000, {40000, 0x01E, kMacroPress});
  actions[1].delay = 15;
  const Image image = Encode({Macro(1, u"", actions)}, false);
  EXPECT_EQ(*GetU16LE(image, 2), 16 + 2 + 4 + 4 * 2000);
  for (std::size_t a = 0; a < 2000; ++a) {
    EXPECT_EQ(*GetU16LE(image, 22 + 4 * a) & 0x0FFF, a == 1 ? 1 : 0xFA0) << a;
  }
  std::vector<MacroRecord> out;
  ASSERT_EQ(DecodeMacroArea(image, out, 0), 1);
  EXPECT_EQ(out[0].actions[0].delay, 40000u);
  // 15 ms is stored as 1 unit, because the division drops the remainder, and comes back as 10 ms.
  EXPECT_EQ(out[0].actions[1].delay, 10u);
}

// The delay field holds 12 bits of tens of milliseconds: a longer delay is sent as
// the longest the field holds, never cut to its low bits (50000 ms would play 9040).
TEST_F(MacroAreaTest, DelaysBeyondTheFieldSaturateInsteadOfWrapping) {
  // 40950 ms is 4095 units and fills the field exactly. 40960 ms would be 4096, whose low 12 bits
  // are 0, so without the limit the delay would vanish.
  const std::pair<std::uint32_t, std::uint16_t> cases[] = {
      {40000, 0xFA0}, {40950, 0xFFF}, {40960, 0xFFF}, {50000, 0xFFF}, {0xFFFFFFFF, 0xFFF},
  };
  for (const auto& [delay, field] : cases) {
    const Image image = Encode({Macro(1, u"", {{delay, 0x01E, kMacroPress}})}, false);
    EXPECT_EQ(*GetU16LE(image, 22) & 0x0FFF, field) << delay;
    // Read back, a field above 40000 ms (up to 40950) is the longest delay a
    // macro may have, as the profile file holds it.
    std::vector<MacroRecord> out;
    ASSERT_EQ(DecodeMacroArea(image, out, 0), 1);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].actions.at(0).delay, kMaxMacroDelay) << delay;
  }
}

// The header and three offsets take 22 bytes, and the blocks without names take 12, 4 and 8. A
// name adds two bytes per character and follows the actions of its own block, which moves the
// later blocks: they start at 22, 40 and 44. Offsets follow the order of the list and not the ids.
TEST_F(MacroAreaTest, SizesAndBlockOffsets) {
  const std::vector<MacroRecord> macros = {Macro(3, u"abc", {{0, 0x1E, 0}, {0, 0x1E, 1}}, 9),
                                           Macro(1, u"", {}), Macro(2, u"zz", {{10, 0x30, 0}})};
  const MacroAreaSize sizes = MacroAreaSizes(macros);
  EXPECT_EQ(sizes.withoutNames, 16u + 6 + (4 + 8) + 4 + (4 + 4));
  EXPECT_EQ(sizes.withNames, sizes.withoutNames + 2 * 3 + 2 * 2);
  const Image image = Encode(macros, true);
  EXPECT_EQ(*GetU16LE(image, 4), 3);
  EXPECT_EQ(*GetU16LE(image, 16), 22);
  EXPECT_EQ(*GetU16LE(image, 18), 22 + 12 + 6);
  EXPECT_EQ(*GetU16LE(image, 20), 22 + 12 + 6 + 4);
  EXPECT_EQ(image[22 + 2], 9);  // cycles
  EXPECT_EQ(image[22 + 3], 3);  // name length
  EXPECT_EQ(*GetU16LE(image, 22 + 12), u'a');
  // Without names the length byte in the block has to be 0 as well, or a reader would look for
  // characters that are not there.
  EXPECT_EQ(Encode(macros, false)[22 + 3], 0);
}

// Ids are not stored in the image, so 7, 2 and 99 come back as 1, 2 and 3. Names are rebuilt from
// the language prefix and the position, and delays lose their last digit: 1234 becomes 1230.
TEST_F(MacroAreaTest, RoundTripWithoutNamesRenumbersAndNamesFromTheLanguage) {
  const std::vector<MacroRecord> macros = {
      Macro(7, u"seven", {{1234, 0x02A, 0}, {0, 0x162, 1}, {40000, 0x15E, 0}}, 255),
      Macro(2, u"two", {{10, 0x171, 1}}, 3), Macro(99, u"", {})};
  std::vector<MacroRecord> out;
  ASSERT_EQ(DecodeMacroArea(Encode(macros, false), out, 0), 1);
  ASSERT_EQ(out.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out[i].id, i + 1);
    EXPECT_EQ(out[i].isNew, 0);
    EXPECT_EQ(out[i].cycles, macros[i].cycles);
    EXPECT_EQ(out[i].name, u"Macro" + std::u16string(1, static_cast<char16_t>(u'1' + i)));
    ASSERT_EQ(out[i].actions.size(), macros[i].actions.size());
    for (std::size_t a = 0; a < out[i].actions.size(); ++a) {
      EXPECT_EQ(out[i].actions[a].delay, macros[i].actions[a].delay / 10 * 10);
      EXPECT_EQ(out[i].actions[a].key, macros[i].actions[a].key);
      EXPECT_EQ(out[i].actions[a].state, macros[i].actions[a].state);
    }
  }
}

TEST_F(MacroAreaTest, RoundTripWithNamesGivesTheSameImage) {
  // Equality needs input that survives the format: ids equal to the positions, delays in whole
  // tens and names of at most 249 characters.
  const std::vector<MacroRecord> macros = {Macro(1, u"名前", {{20, 0x01D, 0}, {20, 0x01D, 1}}, 4),
                                           Macro(2, std::u16string(249, u'n'), {{0, 0x173, 0}})};
  const Image image = Encode(macros, true);
  std::vector<MacroRecord> out;
  ASSERT_EQ(DecodeMacroArea(image, out, 0), 1);
  EXPECT_EQ(out, macros);
  EXPECT_EQ(Encode(out, true), image);
}

TEST_F(MacroAreaTest, EncodeRefusesSizesThatDoNotMatchOrFit) {
  const std::vector<MacroRecord> macros = {Macro(1, u"ab", {{0, 0x1E, 0}})};
  // One byte short and filled with a marker, which shows that a refused call writes nothing at the
  // start of the buffer.
  Image wrong(MacroAreaSizes(macros).withNames - 1, 0xEE);
  EXPECT_EQ(EncodeMacroArea(macros, wrong, true), 0);
  EXPECT_EQ(wrong[0], 0xEE);
  Image withoutNamesSize(MacroAreaSizes(macros).withoutNames);
  EXPECT_EQ(EncodeMacroArea(macros, withoutNamesSize, true), 0);
  // Nine full macros need more than the 16-bit size field can state.
  const std::vector<MacroRecord> big(9, Macro(1, u"", std::vector<MacroAction>(2000, {0, 0x1E, 0})));
  Image image(MacroAreaSizes(big).withoutNames);
  EXPECT_GT(image.size(), 0xFFFFu);
  EXPECT_EQ(EncodeMacroArea(big, image, false), 0);
}

TEST_F(MacroAreaTest, LongNameLengthsAreCut) {
  Image image = Encode({Macro(1, std::u16string(249, u'q'), {})}, true);
  // Claim 255 characters and provide them.
  image[16 + 2 + 3] = 255;
  // The block is the last one and has no actions, so characters added at the end of the image
  // continue its name. Six more, at two bytes each, bring 249 up to the claimed 255.
  for (int i = 0; i < 6; ++i) image.push_back('q'), image.push_back(0);
  // The total in the header has to grow with the image, since it bounds what a block may contain.
  PutU16LE(image, 2, static_cast<std::uint16_t>(image.size()));
  std::vector<MacroRecord> out;
  ASSERT_EQ(DecodeMacroArea(image, out, 0), 1);
  EXPECT_EQ(out[0].name, std::u16string(249, u'q'));
}

TEST_F(MacroAreaTest, HostileImagesAreRefusedWhole) {
  // The layout the changes below rely on: offsets at 16 and 18, the first block from 20 to 35 with
  // its action count at 20 and its name length at 23, the second block from 36, and 42 bytes in
  // total.
  const Image good = Encode({Macro(1, u"ab", {{0, 0x1E, 0}, {0, 0x1E, 1}}), Macro(2, u"c", {})}, true);
  using Change = std::function<void(Image&)>;
  const std::vector<std::pair<const char*, Change>> cases = {
      {"shorter than a header", [](Image& i) { i.resize(15); }},
      {"bad magic", [](Image& i) { i[0] = 0xAB; }},
      {"total beyond the image", [](Image& i) { PutU16LE(i, 2, static_cast<std::uint16_t>(i.size() + 1)); }},
      {"101 macros", [](Image& i) { PutU16LE(i, 4, 101); }},
      {"count larger than the offsets fit", [](Image& i) { PutU16LE(i, 4, 20); }},
      {"offset beyond the total", [](Image& i) { PutU16LE(i, 16, 0xFFF0); }},
      {"offset into the header", [](Image& i) { PutU16LE(i, 16, 8); }},
      {"offset into the offset table", [](Image& i) { PutU16LE(i, 18, 18); }},
      {"block header cut by the total", [](Image& i) { PutU16LE(i, 18, static_cast<std::uint16_t>(i.size() - 2)); }},
      {"2001 actions", [](Image& i) { PutU16LE(i, 20, 2001); }},
      {"actions past the total", [](Image& i) { PutU16LE(i, 20, 40); }},
      {"name past the total", [](Image& i) { i[20 + 3] = 200; }},
      {"image cut short", [](Image& i) { i.pop_back(); }},
  };
  for (const auto& [what, change] : cases) {
    // Starts from a fresh copy for each case, so one change at a time is put to the decoder.
    Image image = good;
    change(image);
    // A refused image must leave the caller's list as it was, even when the first macro in the
    // image could be decoded.
    std::vector<MacroRecord> out = {Macro(42, u"kept", {})};
    EXPECT_EQ(DecodeMacroArea(image, out, 0), 0) << what;
    ASSERT_EQ(out.size(), 1u) << what;
    EXPECT_EQ(out[0].id, 42) << what;
  }
  // A total smaller than the image bounds the blocks; trailing bytes are ignored.
  Image longer = good;
  longer.resize(good.size() + 50, 0xFF);
  std::vector<MacroRecord> out;
  EXPECT_EQ(DecodeMacroArea(longer, out, 0), 1);
  EXPECT_EQ(out.size(), 2u);
}

TEST_F(MacroAreaTest, BlockInsideTheHeaderIsRefused) {
  // One macro whose block offset (8) points at the header's reserved bytes, where
  // they read as 0 actions, cycles 0 and a name of two zero units.
  Image image = {0xAA, 0x55, 18, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 8, 0};
  std::vector<MacroRecord> out;
  EXPECT_EQ(DecodeMacroArea(image, out, 0), 0);
  // The same block past the offset table decodes.
  image.insert(image.end(), {0, 0, 0, 2, 0, 0, 0, 0});
  // Both fields have to change: the total from 18 to 26 to take in the added block, and the offset
  // from 8 to 18, the first byte after the table.
  PutU16LE(image, 2, static_cast<std::uint16_t>(image.size()));
  PutU16LE(image, 16, 18);
  EXPECT_EQ(DecodeMacroArea(image, out, 0), 1);
}

TEST_F(MacroAreaTest, MacrosWithoutANameAreNamedAlikeOnEveryPath) {
  // A block without a name, one whose name is only zero units, one whose name
  // starts with one, and a real name; with and without the names flag.
  const std::vector<std::u16string> stored = {u"", std::u16string(2, u'\0'), std::u16string(u"\0x", 2), u"mine"};
  // The number comes from the position in the list and not from the id, which is 1 for every macro
  // here.
  const std::vector<std::u16string> expected = {u"Macro1", u"Macro2", u"Macro3", u"mine"};
  for (const int flag : {0, 1}) {
    std::vector<MacroRecord> macros;
    for (const auto& name : stored) macros.push_back(Macro(1, name, {{0, 0x1E, 0}}));
    Image image = Encode(macros, true);
    // The flag is overwritten after encoding, so with 0 the header denies names that the blocks
    // still carry. The result has to be the same, which means that the block's own name length
    // decides.
    PutU16LE(image, 6, static_cast<std::uint16_t>(flag));
    std::vector<MacroRecord> out;
    ASSERT_EQ(DecodeMacroArea(image, out, 0), 1) << flag;
    ASSERT_EQ(out.size(), expected.size());
    for (std::size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i].name, expected[i]) << flag << ' ' << i;
    // Encoding what was read, with or without names, reads back the same names.
    for (const bool withNames : {false, true}) {
      std::vector<MacroRecord> again;
      ASSERT_EQ(DecodeMacroArea(Encode(out, withNames), again, 0), 1);
      // The last macro is left out, because encoding without names drops "mine" and the position
      // would name it instead. The generated names come back the same either way.
      for (std::size_t i = 0; i + 1 < out.size(); ++i) EXPECT_EQ(again[i].name, out[i].name) << withNames << ' ' << i;
    }
  }
}

}  // namespace
}  // namespace tarvolin
