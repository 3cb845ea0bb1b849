/*
 * Turns a POSIX locale name into a numeric language identifier by a linear scan of one constant
 * table. LanguageIdFromLocale cuts the name down to language and country, returns at an exact row,
 * and otherwise falls back to the language's first row and then to US English.
 * SystemDefaultLanguageId only picks which environment variable to pass on, so both functions
 * yield an identifier for whatever text they get, and no state is kept between calls.
 */
#include "core/platform/system_language.h"

#include <cstdlib>
#include <string>

#include "core/common/ascii_case.h"

namespace tarvolin {

namespace {

struct LocaleId {
  const char* locale;  // "ll_CC"; the first row of a language is its main identifier
  std::uint16_t id;
};

// Row order carries meaning: the fallback takes the first row of a language, so de_DE must stay
// ahead of de_CH. The scan slices names at fixed places, so each needs two letters, an underscore
// and the country.
constexpr LocaleId kLocaleIds[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en_NZ", 0x1409}, {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_JM", 0x2009},
    {"en_BZ", 0x2809}, {"en_TT", 0x2C09}, {"en_ZW", 0x3009}, {"en_PH", 0x3409},
    {"en_IN", 0x4009}, {"en_MY", 0x4409}, {"en_SG", 0x4809},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004},
    {"zh_MO", 0x1404},
    {"ja_JP", 0x0411}, {"ko_KR", 0x0412},
    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
    {"de_LI", 0x1407},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C},
    {"fr_LU", 0x140C},
    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"es_GT", 0x100A}, {"es_CR", 0x140A},
    {"es_PA", 0x180A}, {"es_DO", 0x1C0A}, {"es_VE", 0x200A}, {"es_CO", 0x240A},
    {"es_PE", 0x280A}, {"es_AR", 0x2C0A}, {"es_EC", 0x300A}, {"es_CL", 0x340A},
    {"es_UY", 0x380A}, {"es_PY", 0x3C0A}, {"es_BO", 0x400A}, {"es_US", 0x540A},
    {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813},
    {"ru_RU", 0x0419}, {"uk_UA", 0x0422}, {"be_BY", 0x0423}, {"bg_BG", 0x0402},
    {"pl_PL", 0x0415}, {"cs_CZ", 0x0405}, {"sk_SK", 0x041B}, {"hu_HU", 0x040E},
    {"ro_RO", 0x0418}, {"hr_HR", 0x041A}, {"sl_SI", 0x0424}, {"sr_RS", 0x241A},
    {"lt_LT", 0x0427}, {"lv_LV", 0x0426}, {"et_EE", 0x0425},
    {"sv_SE", 0x041D}, {"sv_FI", 0x081D}, {"da_DK", 0x0406}, {"nb_NO", 0x0414},
    {"nn_NO", 0x0814}, {"fi_FI", 0x040B}, {"is_IS", 0x040F},
    {"el_GR", 0x0408}, {"tr_TR", 0x041F}, {"he_IL", 0x040D}, {"ar_SA", 0x0401},
    {"ar_EG", 0x0C01}, {"fa_IR", 0x0429}, {"hi_IN", 0x0439},
    {"th_TH", 0x041E}, {"vi_VN", 0x042A}, {"id_ID", 0x0421}, {"ms_MY", 0x043E},
    {"ca_ES", 0x0403}, {"eu_ES", 0x042D}, {"gl_ES", 0x0456}, {"ga_IE", 0x083C},
    {"kk_KZ", 0x043F},
};

}  // namespace

std::uint16_t LanguageIdFromLocale(std::string_view locale) {
  // Without either mark find_first_of gives npos and the whole name stays. "de_XX.UTF-8" becomes
  // "de_XX", matches no row in full and ends at de_DE, 0x0407.
  locale = locale.substr(0, locale.find_first_of(".@"));
  const auto underscore = locale.find('_');
  const auto language = locale.substr(0, underscore);
  // Adding 1 to npos would wrap to 0 and make the language its own country, so a name without an
  // underscore gets an empty country, which equals no row's.
  const auto country =
      underscore == std::string_view::npos ? std::string_view{} : locale.substr(underscore + 1);
  if (language.empty()) return kLangEnglishUs;
  std::uint16_t languageMain = 0;
  for (const auto& row : kLocaleIds) {
    const std::string_view name(row.locale);
    if (!EqualNoCase(name.substr(0, 2), language)) continue;
    if (EqualNoCase(name.substr(3), country)) return row.id;
    // 0 can stand for "none yet" because no row has that id.
    if (languageMain == 0) languageMain = row.id;
  }
  return languageMain != 0 ? languageMain : kLangEnglishUs;
}

std::uint16_t SystemDefaultLanguageId() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    // The first usable variable decides alone: LC_ALL=C gives English even when LANG names German.
    if (const char* value = std::getenv(variable); value && *value) {
      return LanguageIdFromLocale(value);
    }
  }
  return kLangEnglishUs;
}

}  // namespace tarvolin
