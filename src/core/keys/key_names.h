#pragma once
// Display names of keys, from section TEXT of the language file. A key without a
// language key, or whose text is empty, is named by the "UNKNOWN_KEY" text used
// as a format with the key code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/keys/key_code.h"

namespace tarvolin {

inline constexpr std::size_t kKeyNameCapacity = 260;

// At most capacity - 1 characters (whole UTF-8 characters, never a cut one).
std::string KeyName(KeyCode code, int languageIndex, std::size_t capacity = kKeyNameCapacity);
// Text of the row at a key-selection list position; empty when none.
std::string KeyListName(std::uint16_t position, int languageIndex);
// Text of function key index (0..10); empty for an index outside the list.
std::string FunctionKeyName(std::size_t index, int languageIndex);

}  // namespace tarvolin
