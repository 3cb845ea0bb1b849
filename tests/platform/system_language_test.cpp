/*
 * Maps POSIX locale names to numeric language ids, and checks which environment variable supplies
 * the name. The first test passes names directly to the mapping; the second sets LC_ALL,
 * LC_MESSAGES and LANG before asking for the system default.
 */
#include "core/platform/system_language.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarvolin {
namespace {

TEST(SystemLanguage, LocaleTable) {
  // Encoding, @modifier and letter case do not matter. An unknown region falls back to its
  // language, so de_XX gives 1031 like de; an unknown or absent language gives 1033.
  const std::pair<const char*, std::uint16_t> cases[] = {
      {"en_US.UTF-8", 1033}, {"en_GB.UTF-8", 2057}, {"en_AU", 3081},     {"en_CA", 4105},
      {"en_NZ", 5129},       {"en_IE", 6153},       {"en_ZA.UTF-8", 7177}, {"zh_CN.UTF-8", 2052},
      {"zh_TW.UTF-8", 1028}, {"zh_HK.UTF-8", 3076}, {"zh_SG", 4100},     {"ja_JP.UTF-8", 1041},
      {"ko_KR.EUC-KR", 1042}, {"de_DE@euro", 1031}, {"fr_FR.UTF-8@euro", 1036},
      {"es_ES", 3082},       {"it_IT", 1040},       {"ru_RU.KOI8-R", 1049}, {"pt_BR", 1046},
      {"EN_us.utf8", 1033},  {"de", 1031},          {"de_XX", 1031},     {"zh", 2052},
      {"en", 1033},          {"C", 1033},           {"POSIX", 1033},     {"C.UTF-8", 1033},
      {"", 1033},            {"xx_YY", 1033},       {"fil_PH", 1033},    {"_US", 1033},
  };
  for (const auto& [locale, id] : cases) EXPECT_EQ(LanguageIdFromLocale(locale), id) << locale;
}

TEST(SystemLanguage, FirstSetVariableWins) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::uint16_t expected;
  };
  const Case cases[] = {
      {"ja_JP.UTF-8", "de_DE.UTF-8", "zh_CN.UTF-8", 1041},
      {"", "de_DE.UTF-8", "zh_CN.UTF-8", 1031},
      {nullptr, nullptr, "zh_HK.UTF-8", 3076},
      {"", "", "", 1033},
      {nullptr, nullptr, nullptr, 1033},
  };
  for (const auto& c : cases) {
    // Null removes the variable and "" sets it to empty. Both must pass the choice on to the next
    // variable, and 1033 results when none is left.
    auto set = [](const char* name, const char* v) {
      if (v) {
        ::setenv(name, v, 1);
      } else {
        ::unsetenv(name);
      }
    };
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    EXPECT_EQ(SystemDefaultLanguageId(), c.expected);
  }
}

}  // namespace
}  // namespace tarvolin
