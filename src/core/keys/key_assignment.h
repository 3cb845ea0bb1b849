#pragma once
// What a key does in one hardware profile: the 16-byte key assignment entry.
//
//   u16 type, u16 extra, u32 value, u32 switch mark, u32 reserved (little-endian)
//
// The document holds four tables of 512 entries; table t belongs to hardware
// profile t (table 3 is kept but never sent). Within a table the index of a key
// is its key row, and G key n sits at 0x100 + n. The global entry number
// t * 512 + index also numbers the document's text slots.
#include <cstddef>
#include <cstdint>
#include <optional>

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

}  // namespace tarvolin
