#pragma once
// The document's key assignments and macro list: looking entries up, storing an
// edit, replacing the macro list.
//
// These functions do not lock: the caller holds the lock of the document it
// passes (document lock for the working document, snapshot lock for the applied
// snapshot).
#include <cstdint>
#include <string>
#include <vector>

#include "core/keys/key_assignment.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

struct Document;

// The entry of (table, index); nullptr for an address outside the tables or a
// document without its base block.
KeyAssignment* KeyAssignmentAt(Document& document, int table, int index);
const KeyAssignment* KeyAssignmentAt(const Document& document, int table, int index);

// Position (0-based) of the macro with this identifier in the document's list; 0
// when none has it (the keyboard then plays position 0).
int MacroIndexOfId(const Document& document, std::uint32_t macroId);
// Identifier of the macro at a position; 0 for a negative position or one not
// below the macro count.
std::uint16_t MacroIdAtPosition(const Document& document, int position);
// The macro with this identifier, or nullptr.
const MacroRecord* FindMacroById(const Document& document, std::uint32_t macroId);

// An assignment as the key editor (or a command) stores it.
struct KeyAssignmentEdit {
  std::uint16_t type = kAssignDefault;
  std::uint32_t value = 0;
  int cycles = 1;          // play macro: stored in `extra`, clamped to 1..255
  std::u16string text;     // launch program / text block
};

// Stores an entry like the editor's apply, under the caller's document lock:
// frees the entry's text slot; for types 3 and 6 stores the text (up to a zero
// unit, where the file form would end it); writes type,
// extra (the G identifier for 0x100..0x111, the cycle count for type 4, else 0),
// value, and 0 in switch mark and reserved. A single key whose target is 0 or the
// key itself, and a macro assignment while the list is empty, become type 0;
// type 0 keeps no value. Returns 1, or 0 with nothing changed for an address
// outside the tables, a document without base block, a type above 8, a media index
// above 17, a function index above 10, a target that is not a 16-bit key code, or a
// text too large for the file form.
int StoreKeyAssignment(Document& document, int table, int index, const KeyAssignmentEdit& edit);

// Replaces the document's macro list as the key editor's apply does, over all
// 2048 entries: a play-macro entry whose macro is gone, or was created while the
// editor was open (isNew), becomes type 0; one with value 0 takes the first
// macro's identifier (or becomes type 0 when the new list is empty); then every
// isNew flag is cleared and the list stored. Returns the number of entries turned
// to type 0, or -1 with nothing changed when the list breaks the limits
// (IsValidMacroList) or the document has no base block.
int ReplaceMacroList(Document& document, std::vector<MacroRecord> newList);

// True when any entry of the four tables plays the macro with this identifier
// (the editor asks before deleting such a macro).
bool MacroUsedByKeys(const Document& document, std::uint32_t macroId);

}  // namespace tarvolin
