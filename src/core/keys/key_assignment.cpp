/*
 * Converts assignment entries to and from their 16 little-endian bytes and answers small
 * addressing questions about the tables.
 */
#include "core/keys/key_assignment.h"

#include "core/keys/key_code.h"
#include "core/keys/key_lists.h"

namespace tarvolin {

namespace {
constexpr std::size_t kOffType = 0;
constexpr std::size_t kOffExtra = 2;
constexpr std::size_t kOffValue = 4;
constexpr std::size_t kOffSwitchMark = 8;
constexpr std::size_t kOffReserved = 12;
}  // namespace

bool WriteKeyAssignment(MutableBytes out, const KeyAssignment& entry) {
  // A short span is refused before the first write, so it is never left half filled.
  if (out.size() < kKeyAssignmentSize) return false;
  PutU16LE(out, kOffType, entry.type);
  PutU16LE(out, kOffExtra, entry.extra);
  PutU32LE(out, kOffValue, entry.value);
  PutU32LE(out, kOffSwitchMark, entry.switchMark);
  PutU32LE(out, kOffReserved, entry.reserved);
  return true;
}

std::optional<KeyAssignment> ReadKeyAssignment(Bytes in) {
  if (in.size() < kKeyAssignmentSize) return std::nullopt;
  // The size check above covers all five fields, so each read can be dereferenced.
  return KeyAssignment{*GetU16LE(in, kOffType), *GetU16LE(in, kOffExtra), *GetU32LE(in, kOffValue),
                       *GetU32LE(in, kOffSwitchMark), *GetU32LE(in, kOffReserved)};
}

std::uint16_t GIdentifierOfIndex(int index) {
  const int n = index - kGKeyIndexBase;
  // Index 0x109 gives n = 9 and 0x1301; 0x0FF gives -1 and 0x112 gives 18, both outside the G
  // entries, so 0.
  return n >= 0 && n < static_cast<int>(kGKeyEntryCount) ? GKeyIdentifier(static_cast<std::size_t>(n)) : 0;
}

int ViewTableOf(int activeProfile) {
  return activeProfile >= 0 && activeProfile < kHardwareProfileCount ? activeProfile : 0;
}

}  // namespace tarvolin
