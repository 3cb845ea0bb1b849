#pragma once
// A macro as the document keeps it: a name, a cycle count, an identifier that key
// assignments refer to, and up to 2000 timed key actions. In files each record is
// 16512 bytes; in memory it is a plain record that the file form is built from
// field by field.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"

namespace tarvolin {

// Record layout in the file form.
inline constexpr std::size_t kMacroRecordSize = 16512;
inline constexpr std::size_t kMacroNameOffset = 0;
inline constexpr std::size_t kMacroNameBytes = 500;
inline constexpr std::size_t kMacroCyclesOffset = 500;
inline constexpr std::size_t kMacroIsNewOffset = 502;
inline constexpr std::size_t kMacroIdOffset = 506;
inline constexpr std::size_t kMacroActionCountOffset = 508;
inline constexpr std::size_t kMacroActionsOffset = 512;
inline constexpr std::size_t kMacroActionSize = 8;

// Limits.
inline constexpr std::size_t kMaxMacros = 100;
inline constexpr std::uint16_t kMinMacroId = 1;
inline constexpr std::uint16_t kMaxMacroId = 100;
inline constexpr std::size_t kMaxMacroActions = 2000;
inline constexpr std::uint32_t kMaxMacroDelay = 40000;  // ms
inline constexpr std::uint32_t kMacroDelayStep = 10;    // ms
inline constexpr int kMinMacroCycles = 1;
inline constexpr int kMaxMacroCycles = 255;
inline constexpr std::size_t kMaxMacroNameChars = 249;  // UTF-16 units, terminator not counted

inline constexpr std::uint16_t kMacroPress = 0;
inline constexpr std::uint16_t kMacroRelease = 1;

struct MacroAction {
  std::uint32_t delay = 0;  // ms before the action
  std::uint16_t key = 0;    // KeyCode
  std::uint16_t state = kMacroPress;
  friend bool operator==(const MacroAction&, const MacroAction&) = default;
};

struct MacroRecord {
  std::u16string name;  // at most kMaxMacroNameChars units
  std::uint8_t cycles = 1;
  std::uint16_t isNew = 0;  // created in the key editor since it was opened
  std::uint16_t id = 0;     // 1..100, unique in a list
  std::vector<MacroAction> actions;  // actionCount = actions.size(), at most 2000
  friend bool operator==(const MacroRecord&, const MacroRecord&) = default;
};

// Position (0-based) of the macro with this identifier in the list; 0 when none
// has it (the keyboard then plays position 0).
int MacroPositionOfId(const std::vector<MacroRecord>& list, std::uint32_t macroId);
// Smallest identifier 1..100 not used in the list; 0 when all are taken.
std::uint16_t SmallestFreeMacroId(const std::vector<MacroRecord>& list);
// A zeroed record named `name` (cut to 249 units) with cycles 1, isNew 1, no
// actions and the smallest free identifier of `list` (0 when the list is full).
MacroRecord NewMacroRecord(const std::u16string& name, const std::vector<MacroRecord>& list);

// The limits as the editor applies them to typed values.
std::u16string CutMacroName(const std::u16string& name);  // up to a zero unit, at most 249 units
std::uint8_t ClampMacroCycles(long long typed);           // <=0 -> 1, >=256 -> 255
struct MacroDelay {
  std::uint32_t delay;  // in range, rounded down to a multiple of 10
  bool overMaximum;     // the typed value was above 40000 (the editor says so)
};
MacroDelay NormaliseMacroDelay(unsigned long long typed);
// Appends an action unless the macro already holds 2000; false when ignored.
bool AppendMacroAction(MacroRecord& macro, const MacroAction& action);

// The 16512-byte file form. Encoding writes every byte of `out` (zeros where the
// record has nothing); false when `out` is not 16512 bytes or the record breaks
// the limits. Decoding refuses an action count above 2000, takes the name up to
// its terminator or 249 units, whichever comes first, and clamps a delay above
// 40000 ms to 40000; the reserved bytes and the unused action slots are not kept.
bool EncodeMacroRecord(const MacroRecord& macro, MutableBytes out);
std::optional<MacroRecord> DecodeMacroRecord(Bytes in);

// The checks every list from outside passes before it becomes the document's:
// at most 100 records, each within the limits of EncodeMacroRecord.
bool IsValidMacroList(const std::vector<MacroRecord>& list);

}  // namespace tarvolin
