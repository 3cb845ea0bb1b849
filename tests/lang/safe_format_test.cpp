#include "core/lang/safe_format.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvolin {
namespace {

TEST(SafeFormat, NumberTable) {
  struct Case {
    const char* format;
    long long value;
    const char* expected;
  };
  const Case cases[] = {
      {"Key 0x%03X", 0x1E, "Key 0x01E"},
      {"You can create at most %d macros.", 100, "You can create at most 100 macros."},
      {"%d", -5, "-5"},
      {"%i|%u|%x|%X", 9, "9|%u|%x|%X"},  // only the first conversion takes the value
      {"%u", 9, "9"},
      {"%o", 9, "%o"},
      {"100% done, 50% off", 9, "100% done, 50% off"},  // no space flag: prose stays prose
      {"%d%d", 7, "7%d"},
      {"%5.2d", 7, "   07"},
      {"%-4d|", 7, "7   |"},
      {"%+d", 7, "+7"},
      {"%#x", 255, "0xff"},
      {"%#d", 7, "%#d"},       // '#' is undefined for d: copied
      {"%ld %lld", 12, "12 %lld"},
      {"%s%s%n", 1, "%s%s%n"},  // nothing a number may fill
      {"%n%d", 3, "%n3"},
      {"100%%", 1, "100%"},
      {"50% off", 1, "50% off"},
      {"%", 1, "%"},
      {"ends with %", 1, "ends with %"},
      {"%*d", 4, "%*d"},       // a width from the arguments is never read
      {"%.*d", 4, "%.*d"},
      {"%1000d", 4, "%1000d"},  // absurd widths are copied, not honoured
      {"%999d", 4, nullptr},
      {"%ls", 1, "%ls"},
      {"%hd", 1, "%hd"},
      {"%c", 65, "%c"},
      {"%p", 1, "%p"},
      {"no conversion", 1, "no conversion"},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    const auto got = FormatWithNumber(c.format, c.value);
    if (c.expected) {
      EXPECT_EQ(got, c.expected) << c.format;
    } else {
      EXPECT_EQ(got.size(), 999u) << c.format;
    }
  }
}

TEST(SafeFormat, StringTable) {
  struct Case {
    const char* format;
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"The file \"%s\" is not valid.", "/tmp/a b.tvl", "The file \"/tmp/a b.tvl\" is not valid."},
      {"%s%s%n", "x", "x%s%n"},
      {"%n%s", "x", "%nx"},
      {"%d%d", "x", "%d%d"},
      {"%5s|", "ab", "   ab|"},
      {"%-5s|", "ab", "ab   |"},
      {"%.2s", "abcdef", "ab"},
      {"%5.2d", "x", "%5.2d"},
      {"%ls", "x", "%ls"},
      {"%S", "x", "%S"},
      {"%05s", "x", "%05s"},  // '0' with s is undefined: copied
      {"%", "x", "%"},
      {"%%s", "x", "%s"},
      {"%s", "%d %n %s", "%d %n %s"},  // the value itself is never a format
  };
  for (const auto& c : cases) EXPECT_EQ(FormatWithString(c.format, c.value), c.expected) << c.format;
}

TEST(SafeFormat, StringWidthAndPrecisionCountCharacters) {
  const std::string zh = "\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97";  // three characters
  EXPECT_EQ(FormatWithString("%.2s", zh), "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(FormatWithString("%5s", zh), "  " + zh);
  EXPECT_EQ(FormatWithString("[%-4s]", zh), "[" + zh + " ]");
}

}  // namespace
}  // namespace tarvolin
