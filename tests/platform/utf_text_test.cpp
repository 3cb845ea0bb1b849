#include "core/platform/utf_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvolin {
namespace {

std::string Bytes(std::initializer_list<int> v) {
  std::string s;
  for (int b : v) s += static_cast<char>(b);
  return s;
}

TEST(UtfText, Utf16LeKnownVectors) {
  struct Case {
    std::string utf16;
    std::string utf8;
  };
  const Case cases[] = {
      {Bytes({'A', 0}), "A"},
      {Bytes({0xE9, 0x00}), "\xC3\xA9"},                         // U+00E9
      {Bytes({0x2D, 0x4E, 0x87, 0x65}), "\xE4\xB8\xAD\xE6\x96\x87"},  // U+4E2D U+6587
      {Bytes({0x3D, 0xD8, 0x00, 0xDE}), "\xF0\x9F\x98\x80"},     // surrogate pair U+1F600
      {Bytes({0x00, 0xD8, 'x', 0}), "\xED\xA0\x80x"},            // unpaired high surrogate kept
      {Bytes({0x00, 0xDC}), "\xED\xB0\x80"},                     // unpaired low surrogate kept
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16LeToUtf8(c.utf16), c.utf8);
    EXPECT_EQ(Utf8ToUtf16Le(c.utf8), c.utf16);  // and back, byte for byte
  }
  EXPECT_EQ(Utf16LeToUtf8(Bytes({'A', 0, 'B'})), "A\xEF\xBF\xBD");  // odd trailing byte
  EXPECT_EQ(Utf8ToUtf16Le("\xFF" "A"), Bytes({0xFD, 0xFF, 'A', 0}));  // malformed byte
  EXPECT_EQ(Utf8ToUtf16Le("\xC0\x80"), Bytes({0xFD, 0xFF, 0xFD, 0xFF}));  // overlong form
}

TEST(UtfText, PrefixAndCountByCharacters) {
  const std::string text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80z";  // 5 characters
  EXPECT_EQ(Utf8CharCount(text), 5u);
  const std::size_t expected[] = {0, 1, 3, 6, 10, 11, 11};
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    EXPECT_EQ(Utf8PrefixBytes(text, n), expected[n]) << n;
  }
  // A sequence cut short by the end of the text counts byte by byte.
  EXPECT_EQ(Utf8CharCount("\xE4\xB8"), 2u);
  EXPECT_EQ(Utf8PrefixBytes("\xE4\xB8", 1), 1u);
}

}  // namespace
}  // namespace tarvolin
