/*
 * Builds the texts that a search can match against and the list of keys it runs over.
 * SearchableKeys filters and orders the key table, KeySearchNames gathers a key's texts in both
 * languages, and FoundKeyName gives the one text to show for a key. TextSearchNames does the
 * gathering for entries known only by a language key, function keys among them.
 */
#include "core/keys/key_search.h"

#include <algorithm>
#include <set>

#include "core/keys/key_lists.h"
#include "core/keys/key_names.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"

namespace tarvolin {

namespace {

// The languages with a file of their own: 0 English, 1 Chinese.
constexpr int kLanguageCount = 2;

void AddWords(std::vector<std::string>& names, std::string_view languageKey) {
  if (languageKey.empty()) return;
  const std::string key = std::string(languageKey) + "_WORDS";
  for (int language = 0; language < kLanguageCount; ++language) {
    std::string words = LoadLangText(key, language);
    // The words are optional, so a language without them adds nothing instead of putting the
    // missing-text marker among the names.
    if (!words.empty() && words != kMissingText) names.push_back(std::move(words));
  }
}

}  // namespace

std::vector<std::string> TextSearchNames(std::string_view languageKey) {
  std::vector<std::string> names;
  for (int language = 0; language < kLanguageCount; ++language) names.push_back(LoadLangText(languageKey, language));
  AddWords(names, languageKey);
  return names;
}

std::vector<std::string> KeySearchNames(KeyCode code) {
  std::vector<std::string> names;
  for (int language = 0; language < kLanguageCount; ++language) names.push_back(KeyName(code, language));
  const KeyInfo& info = KeyInfoOf(code);
  names.emplace_back(info.englishName);
  AddWords(names, info.languageKey);
  return names;
}

std::vector<std::string> FunctionKeySearchNames(std::size_t index) {
  if (index >= kFunctionKeyCount) return {};
  return TextSearchNames(FunctionKeyList()[index]);
}

std::string FoundKeyName(KeyCode code, int languageIndex) {
  const KeyInfo& info = KeyInfoOf(code);
  if (info.languageKey.empty() && !info.englishName.empty()) return std::string(info.englishName);
  return KeyName(code, languageIndex);
}

std::vector<KeyCode> SearchableKeys() {
  std::vector<KeyTableEntry> keys;
  std::set<std::string_view> seen;
  for (const KeyTableEntry& e : KeyTableEntries()) {
    if (IsInMediaKeySet(e.code) || ClassOfDeviceCode(e.info.deviceCode) == DeviceCodeClass::kMouse) continue;
    // Right Shift has the codes 0x036 and 0x136; the entries come in code order, so 0x036 is kept
    // and 0x136 dropped.
    if (!seen.insert(e.info.englishName).second) continue;
    keys.push_back(e);
  }
  // Offered positions first (0..110), then 0x8000 (not offered) by code.
  std::stable_sort(keys.begin(), keys.end(), [](const KeyTableEntry& a, const KeyTableEntry& b) {
    // The sort must be stable: the keys not offered all share 0x8000 and keep their code order
    // only that way.
    return a.info.listPosition < b.info.listPosition;
  });
  std::vector<KeyCode> codes;
  for (const KeyTableEntry& e : keys) codes.push_back(e.code);
  return codes;
}

}  // namespace tarvolin
