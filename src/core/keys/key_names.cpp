/*
 * Turns key codes, key-selection positions and function-key indexes into display text: each lookup
 * finds a language key in the key tables and loads its text in the requested language.
 */
#include "core/keys/key_names.h"

#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"
#include "core/platform/utf_text.h"

namespace tarvolin {

std::string KeyName(KeyCode code, int languageIndex, std::size_t capacity) {
  // A capacity of 0 must leave here, because capacity - 1 below would wrap to the largest size.
  if (capacity == 0) return {};
  const KeyInfo& info = KeyInfoOf(code);
  std::string name;
  if (!info.languageKey.empty()) name = LoadLangText(info.languageKey, languageIndex);
  if (name.empty()) name = FormatWithNumber(LoadLangText("UNKNOWN_KEY", languageIndex), code);
  name.resize(Utf8PrefixBytes(name, capacity - 1));
  return name;
}

std::string KeyListName(std::uint16_t position, int languageIndex) {
  const KeyCode code = KeyCodeOfListPosition(position);
  if (code == kNoKey) return {};
  const KeyInfo& info = KeyInfoOf(code);
  if (info.languageKey.empty()) return {};
  return LoadLangText(info.languageKey, languageIndex);
}

std::string FunctionKeyName(std::size_t index, int languageIndex) {
  if (index >= kFunctionKeyCount) return {};
  return LoadLangText(FunctionKeyList()[index], languageIndex);
}

}  // namespace tarvolin
