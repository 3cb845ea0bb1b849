/*
 * Checks how key names typed on the command line become keys, and what the user reads when they do
 * not. ParseKeyArgument accepts listed names, common names, hexadecimal codes and G keys, and
 * fills the error text when it returns nothing. ParseKeyCodeArgument takes the same input but
 * refuses G keys. The suggestions in the error texts are tested on their own through ClosestWord
 * and EditDistance.
 */
#include <gtest/gtest.h>

#include "core/exchange/key_args.h"
#include "core/common/suggest.h"

namespace tarvolin::cli {
namespace {

struct GoodCase {
  const char* text;
  KeyCode code;
  // Counted from 0, so G1 is 0 and G9 is 8; an ordinary key has -1. A G key in turn has kNoKey as
  // its code.
  int gKey;
  // For an ordinary key this is its row: 0x11D gives 128 + 0x1D = 157. G keys follow behind the
  // rows, so G9 gives 0x100 + 8 = 0x108.
  std::uint16_t entryIndex;
};

TEST(ParseKeyArgument, NamesCodesAndGKeys) {
  const GoodCase cases[] = {
      {"Esc", 0x001, -1, 1},
      {"esc", 0x001, -1, 1},
      {"ESC", 0x001, -1, 1},
      {"a", 0x01E, -1, 0x1E},
      {"G", 0x022, -1, 0x22},              // the letter key, not a G key
      {"1", 0x002, -1, 2},                 // the digit key, not a number
      {"right ctrl", 0x11D, -1, 157},
      {"Right Shift", 0x036, -1, 0x36},    // the first of the two rows
      {"page down", 0x151, -1, 0xD1},
      {"Num .", 0x053, -1, 0x53},
      {"Play/Pause", 0x122, -1, 0xA2},
      {"\\", 0x02B, -1, 0x2B},
      {"\xE2\x86\x91", 0x148, -1, 0xC8},   // the up arrow as listed
      {"F13", 0x064, -1, 0x64},
      {"0x11D", 0x11D, -1, 157},
      {"0X01e", 0x01E, -1, 0x1E},
      {"0x1", 0x001, -1, 1},
      {"0x055", 0x055, -1, 0x55},          // a code the table leaves unnamed is still a key
      {"0x17F", 0x17F, -1, 255},
      {"Escape", 0x001, -1, 1},            // common names beside the listed ones
      {"return", 0x01C, -1, 0x1C},
      {"Up", 0x148, -1, 0xC8},
      {"down", 0x150, -1, 0xD0},
      {"Left Arrow", 0x14B, -1, 0xCB},
      {"right", 0x14D, -1, 0xCD},
      {"G1", kNoKey, 0, 0x100},
      {"g9", kNoKey, 8, 0x108},
  };
  for (const auto& c : cases) {
    std::string error;
    const auto key = ParseKeyArgument(c.text, error);
    // Stops here on a failure, because the lines below read through the optional.
    ASSERT_TRUE(key.has_value()) << c.text << ": " << error;
    EXPECT_EQ(key->code, c.code) << c.text;
    EXPECT_EQ(key->gKey, c.gKey) << c.text;
    EXPECT_EQ(key->IsGKey(), c.gKey >= 0) << c.text;
    EXPECT_EQ(key->EntryIndex(), c.entryIndex) << c.text;
  }
}

struct BadCase {
  const char* text;
  // Only a part of the message has to match, so most cases name the kind of error, and the
  // misspelt ones also pin the suggestion.
  const char* errorPart;
};

TEST(ParseKeyArgument, RejectsWithAClearMessage) {
  // The hexadecimal cases mark the limits: 0x080 to 0x0FF and codes from 0x180 up are refused, as
  // is 0. 0x100000000 needs 33 bits and must not be cut down to 0.
  const BadCase cases[] = {
      {"", "unknown key"},
      {"Escap", "unknown key 'Escap' (did you mean 'Escape'?)"},
      {"Paeg Up", "(did you mean 'Page Up'?)"},
      {"Right  Shift", "unknown key"},
      {"G0", "unknown key"},
      {"G10", "unknown key"},
      {"0x", "unknown key"},
      {"0x0", "not a key code"},
      {"0x080", "not a key code"},     // would alias the row of 0x100
      {"0x0FF", "not a key code"},
      {"0x180", "not a key code"},
      {"0x200", "not a key code"},
      {"0x1G", "not a hexadecimal key code"},
      {"0x-1", "not a hexadecimal key code"},
      {"0x 1", "not a hexadecimal key code"},
      {"0x100000000", "not a hexadecimal key code"},
      {"30", "unknown key"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ParseKeyArgument(c.text, error).has_value()) << c.text;
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(ParseKeyCodeArgument, RefusesGKeys) {
  std::string error;
  EXPECT_FALSE(ParseKeyCodeArgument("G3", error).has_value());
  EXPECT_NE(error.find("G key"), std::string::npos) << error;
  // Emptied so that a message shown by the next check comes from the next call.
  error.clear();
  const auto code = ParseKeyCodeArgument("Right Win", error);
  ASSERT_TRUE(code.has_value()) << error;
  EXPECT_EQ(*code, 0x15C);
  EXPECT_FALSE(ParseKeyCodeArgument("nothing", error).has_value());
  EXPECT_NE(error.find("unknown key"), std::string::npos);
}

TEST(ClosestWord, SuggestsOnlyNearWords) {
  const std::vector<std::string> words = {"light", "key", "keys", "macro", "import", "export"};
  struct Case {
    const char* typed;
    // Empty when no word is near enough.
    const char* suggested;
  };
  const Case cases[] = {
      {"lite", "light"}, {"kye", "key"},   {"KEYS", "keys"}, {"macor", "macro"},
      {"imprt", "import"}, {"x", ""},      {"zzzzzz", ""},   {"", ""}, {"eksport", "export"},
      {"mouse", ""},  // shares the first letter with macro, but too far
  };
  for (const auto& c : cases) EXPECT_EQ(ClosestWord(c.typed, words), c.suggested) << c.typed;
  EXPECT_EQ(EditDistance("sett", "set"), 1u);
  // Two neighbouring letters swapped count as one step, where plain insertions, deletions and
  // replacements would need two. Letter case costs nothing, and against an empty word the distance
  // is the other word's length.
  EXPECT_EQ(EditDistance("kye", "key"), 1u);
  EXPECT_EQ(EditDistance("Set", "set"), 0u);
  EXPECT_EQ(EditDistance("", "abc"), 3u);
}

}  // namespace
}  // namespace tarvolin::cli
