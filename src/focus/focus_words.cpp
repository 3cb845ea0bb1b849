/*
 * Looks up the text for a key in the chosen language and fills in its argument.
 */
#include "focus/focus_words.h"

#include "core/lang/language.h"
#include "core/lang/safe_format.h"

namespace tarvolin::focus {

std::string FocusText(const FocusWords& words, int languageIndex) {
  if (words.Empty()) return {};
  return FormatWithString(LoadLangText(words.key, languageIndex), words.arg);
}

}  // namespace tarvolin::focus
