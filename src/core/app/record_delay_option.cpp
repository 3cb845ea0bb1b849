/*
 * Reads and writes one option whose value name depends on the language, so a written value is
 * found again only through an index giving the same name.
 */
#include "core/app/record_delay_option.h"

#include "core/app/app_settings.h"
#include "core/lang/language.h"

namespace tarvolin {

int ReadRecordDelayOption(int languageIndex) {
  const std::string name = LoadLangText("MACRO_ACTION_RECORD_DELAY", languageIndex);
  return GetProfileInt(kProfilesSection, name, 0) == 1 ? 1 : 0;
}

bool WriteRecordDelayOption(int value, int languageIndex) {
  const std::string name = LoadLangText("MACRO_ACTION_RECORD_DELAY", languageIndex);
  return WriteProfileString(kProfilesSection, name, value == 1 ? "1" : "0");
}

}  // namespace tarvolin
