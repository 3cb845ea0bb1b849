/*
 * Loads language texts through the core and returns them as Qt strings.
 */
#include "ui/common/texts.h"

#include "core/lang/language.h"

namespace tarvolin::ui {

QString LangText(std::string_view key, int languageIndex) {
  return Q(LoadLangText(key, languageIndex));
}

QString LightText(std::string_view key, int languageIndex) {
  return Q(LoadLightText(key, languageIndex));
}

}  // namespace tarvolin::ui
