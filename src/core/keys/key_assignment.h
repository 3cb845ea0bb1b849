#pragma once
// What a key does in one hardware profile: the 16-byte key assignment entry.
//
//   u16 type, u16 extra, u32 value, u32 switch mark, u32 reserved (little-endian)
//
// The document holds four tables of 512 entries; table t belongs to hardware
// profile t (table 3 is kept but never sent). Within a table the index of a key
// is its key row, and G key n sits at 0x100 + n. The global entry number
// t * 512 + index also numbers the document's text slots.
//
// Functions taking a Document do not lock: the caller holds the lock of the
// document it passes (document lock for the working document, snapshot lock for
// the applied snapshot).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

inline constexpr std::size_t kKeyAssignmentSize = 16;
inline constexpr int kKeyTableCount = 4;
inline constexpr int kEntriesPerTable = 512;
inline constexpr int kKeyEntryCount = kKeyTableCount * kEntriesPerTable;  // 2048
inline constexpr int kHardwareProfileCount = 3;                          // tables 0..2 reach the keyboard

enum KeyAssignmentType : std::uint16_t {
  kAssignDefault = 0,
  kAssignDisabled = 1,
  kAssignSingleKey = 2,
  kAssignLaunchProgram = 3,
  kAssignPlayMacro = 4,
  kAssignStopMacro = 5,
  kAssignTextBlock = 6,
  kAssignMediaKey = 7,
  kAssignFunctionKey = 8,
};
inline constexpr std::uint16_t kAssignmentTypeCount = 9;

struct KeyAssignment {
  std::uint16_t type = kAssignDefault;
  std::uint16_t extra = 0;       // G identifier of a G entry, or a macro's cycle count
  std::uint32_t value = 0;       // the type's operand; for types 3 and 6 in files the text offset
  std::uint32_t switchMark = 0;  // kept as loaded, never sent
  std::uint32_t reserved = 0;
  friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// Types that carry a text in their entry's text slot (program path, text block).
constexpr bool CarriesText(std::uint16_t type) { return type == kAssignLaunchProgram || type == kAssignTextBlock; }

// The 16 bytes of an entry; false / nothing when the span is too short.
bool WriteKeyAssignment(MutableBytes out, const KeyAssignment& entry);
std::optional<KeyAssignment> ReadKeyAssignment(Bytes in);

// Addressing.
constexpr bool IsValidEntryAddress(int table, int index) {
  return table >= 0 && table < kKeyTableCount && index >= 0 && index < kEntriesPerTable;
}
constexpr int GlobalEntryNumber(int table, int index) { return table * kEntriesPerTable + index; }
// The G identifier an entry of this index carries in `extra` (0x100..0x111), else 0.
std::uint16_t GIdentifierOfIndex(int index);
// The table the views and editors use for an active hardware profile: the profile
// itself for 0..2; table 0 while the keyboard reports none (-1) or anything else.
int ViewTableOf(int activeProfile);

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
