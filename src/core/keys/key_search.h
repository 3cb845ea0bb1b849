#pragma once
// What the key editor's searches know the entries of its lists by: an entry's
// text in every language file, the further words of the optional text
// "<key>_WORDS" (what a short caption leaves out, such as "volume" for "V+"), and
// for a key also the key table's English reference name (which names the keys
// that have no text, such as F13).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/key_code.h"

namespace tarvolin {

std::vector<std::string> TextSearchNames(std::string_view languageKey);
std::vector<std::string> KeySearchNames(KeyCode code);
std::vector<std::string> FunctionKeySearchNames(std::size_t index);

// A key as the search shows it: its text in the language, or its reference name
// when it has no text (F13), rather than the unknown-key text.
std::string FoundKeyName(KeyCode code, int languageIndex);

// The keys the single-key tab's search offers, in the order of the key-selection
// list, then the keys it does not offer by key code: every named key except those
// another list offers (the media keys, the mouse buttons and the wheel), a key
// with two rows (Right Shift) once.
std::vector<KeyCode> SearchableKeys();

}  // namespace tarvolin
