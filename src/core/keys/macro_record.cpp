/*
 * Looks up, creates and limits macro records, and converts them to and from their fixed-size file
 * form. A new record takes its name through the cutter and its identifier from a scan of the list
 * it will join, but the caller has to add it to that list. Encoding and list validation share one
 * limit check, while decoding applies its own bounds. No state is kept between calls.
 */
#include "core/keys/macro_record.h"

#include <algorithm>
#include <array>

namespace tarvolin {

// The first match wins if an identifier occurs twice. A result of 0 can mean either a match at the
// front or no match, so callers can't use it to test for presence.
int MacroPositionOfId(const std::vector<MacroRecord>& list, std::uint32_t macroId) {
  const auto it = std::find_if(list.begin(), list.end(), [&](const MacroRecord& m) { return m.id == macroId; });
  return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

std::uint16_t SmallestFreeMacroId(const std::vector<MacroRecord>& list) {
  // Indexed directly by identifier, hence 101 slots with slot 0 unused. Identifiers outside 1..100
  // are skipped so they can't index past the array. With 1, 2 and 4 taken the result is 3.
  std::array<bool, kMaxMacroId + 1> used{};
  for (const auto& m : list) {
    if (m.id >= kMinMacroId && m.id <= kMaxMacroId) used[m.id] = true;
  }
  for (std::uint16_t id = kMinMacroId; id <= kMaxMacroId; ++id) {
    if (!used[id]) return id;
  }
  return 0;
}

MacroRecord NewMacroRecord(const std::u16string& name, const std::vector<MacroRecord>& list) {
  MacroRecord m;
  m.name = CutMacroName(name);
  m.cycles = 1;
  m.isNew = 1;
  m.id = SmallestFreeMacroId(list);
  return m;
}

std::u16string CutMacroName(const std::u16string& name) {
  // The file form ends a name at its first zero unit.
  return name.substr(0, std::min(name.find(u'\0'), kMaxMacroNameChars));
}

std::uint8_t ClampMacroCycles(long long typed) {
  return static_cast<std::uint8_t>(std::clamp<long long>(typed, kMinMacroCycles, kMaxMacroCycles));
}

MacroDelay NormaliseMacroDelay(unsigned long long typed) {
  // Compared at full width before narrowing, since a huge value could otherwise wrap into range.
  // Typing 1239 gives 1230 and false; 40007 gives 40000 and true.
  const bool over = typed > kMaxMacroDelay;
  const auto delay = static_cast<std::uint32_t>(over ? kMaxMacroDelay : typed);
  return {delay - delay % kMacroDelayStep, over};
}

bool AppendMacroAction(MacroRecord& macro, const MacroAction& action) {
  if (macro.actions.size() >= kMaxMacroActions) return false;
  macro.actions.push_back(action);
  return true;
}

namespace {
bool WithinLimits(const MacroRecord& m) {
  return m.name.size() <= kMaxMacroNameChars && m.actions.size() <= kMaxMacroActions;
}
}  // namespace

bool EncodeMacroRecord(const MacroRecord& macro, MutableBytes out) {
  if (out.size() != kMacroRecordSize || !WithinLimits(macro)) return false;
  // Runs only after the checks, so a refused record leaves the buffer untouched. The zeros also
  // terminate the name: 249 units fill bytes 0..497, leaving 498 and 499 clear.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  for (std::size_t i = 0; i < macro.name.size(); ++i) {
    PutU16LE(out, kMacroNameOffset + 2 * i, macro.name[i]);
  }
  PutU8(out, kMacroCyclesOffset, macro.cycles);
  PutU16LE(out, kMacroIsNewOffset, macro.isNew);
  PutU16LE(out, kMacroIdOffset, macro.id);
  PutU16LE(out, kMacroActionCountOffset, static_cast<std::uint16_t>(macro.actions.size()));
  for (std::size_t i = 0; i < macro.actions.size(); ++i) {
    const std::size_t at = kMacroActionsOffset + i * kMacroActionSize;
    PutU32LE(out, at, macro.actions[i].delay);
    PutU16LE(out, at + 4, macro.actions[i].key);
    PutU16LE(out, at + 6, macro.actions[i].state);
  }
  return true;
}

std::optional<MacroRecord> DecodeMacroRecord(Bytes in) {
  // This length check is what lets the reads below dereference their results unchecked: the last
  // possible action ends at 512 + 2000 * 8 = 16512. Longer input is accepted and its tail ignored.
  if (in.size() < kMacroRecordSize) return std::nullopt;
  const auto count = GetU16LE(in, kMacroActionCountOffset);
  if (!count || *count > kMaxMacroActions) return std::nullopt;
  MacroRecord m;
  for (std::size_t i = 0; i < kMaxMacroNameChars; ++i) {
    const std::uint16_t unit = *GetU16LE(in, kMacroNameOffset + 2 * i);
    if (unit == 0) break;
    m.name.push_back(static_cast<char16_t>(unit));
  }
  m.cycles = *GetU8(in, kMacroCyclesOffset);
  m.isNew = *GetU16LE(in, kMacroIsNewOffset);
  m.id = *GetU16LE(in, kMacroIdOffset);
  m.actions.resize(*count);
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t at = kMacroActionsOffset + i * kMacroActionSize;
    // A file may hold any 32-bit delay; the keyboard plays at most 40000 ms.
    const std::uint32_t delay = std::min(*GetU32LE(in, at), kMaxMacroDelay);
    m.actions[i] = {delay, *GetU16LE(in, at + 4), *GetU16LE(in, at + 6)};
  }
  return m;
}

bool IsValidMacroList(const std::vector<MacroRecord>& list) {
  return list.size() <= kMaxMacros && std::all_of(list.begin(), list.end(), WithinLimits);
}

}  // namespace tarvolin
