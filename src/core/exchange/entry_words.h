#pragma once
// Key assignment entries and macro actions as the words the profile's JSON form
// writes them in: the words of 'tarvolinctl key set' and 'macro add', plus
// "stop-macro", "program:PATH" and "text:TEXT" for the entries only files carry,
// and "raw:HEX" for what none of the words can say (an entry of unknown type, a
// target no key name gives, an action whose delay or state is off the grid).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/config_document.h"
#include "core/keys/key_assignment.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

// What a word stands for: the entry (for types 3 and 6 with value 0, the text
// travels beside it) or raw bytes.
struct EntryWord {
  KeyAssignment entry;
  std::u16string text;  // program path or text block
  bool raw = false;     // the 16 bytes were given as hex, nothing derived
  std::optional<std::uint16_t> extra;  // macro:ID:EXTRA
};

// The name of entry `index` of a table: the key's English name when it reads
// back to that index, G1..G9, else "index 0x1AB".
std::string EntryIndexName(int index);
// The index a name stands for; nullopt for a name no entry has.
std::optional<int> EntryIndexOfName(std::string_view name);

// The word of entry `index` of a table, whose text slot holds `text` (types 3
// and 6). A macro entry whose extra is not the index's G identifier (0 for a key)
// names it: "macro:ID:CYCLES", as the key editor stores the cycle count there.
std::string EntryWordOf(const KeyAssignment& entry, int index, const TextSlot& text);
// nullopt with `error` set ("unknown key \"Kez\"") for text that is no word.
std::optional<EntryWord> ParseEntryWord(std::string_view word, std::string& error);
// The entry a word stands for at `index` of a table, as a read-back from the
// keyboard stores it: extra is the G identifier of a G entry (0 for a key) unless
// the word names it; switch mark and reserved 0; value 0 for types 3 and 6.
KeyAssignment EntryOfWord(const EntryWord& word, int index);

// A macro action as "KEY:down|up:DELAY", or "raw:HEX" (its 8 bytes) when that
// form would not read back as the same action.
std::string ActionWordOf(const MacroAction& action);
std::optional<MacroAction> ParseActionWord(std::string_view word, std::string& error);

}  // namespace tarvolin
