/*
 * Looks up and changes key assignments and macros of a document the caller has locked. Entries and
 * text slots share the global entry number, and StoreKeyAssignment keeps the two in step. Both
 * changing functions run their checks before the first write, so a refused edit alters nothing.
 */
#include "core/document/document_keys.h"

#include <algorithm>

#include "core/document/config_document.h"
#include "core/keys/key_code.h"
#include "core/keys/key_lists.h"

namespace tarvolin {

const KeyAssignment* KeyAssignmentAt(const Document& document, int table, int index) {
  if (!document.base || !IsValidEntryAddress(table, index)) return nullptr;
  // The pointer aims into the base block and ends with it, for example when a load swaps the
  // working document and frees the old one.
  return &document.base->entries[static_cast<std::size_t>(GlobalEntryNumber(table, index))];
}

KeyAssignment* KeyAssignmentAt(Document& document, int table, int index) {
  if (!document.base || !IsValidEntryAddress(table, index)) return nullptr;
  return &document.base->entries[static_cast<std::size_t>(GlobalEntryNumber(table, index))];
}

int MacroIndexOfId(const Document& document, std::uint32_t macroId) {
  return MacroPositionOfId(document.macros, macroId);
}

std::uint16_t MacroIdAtPosition(const Document& document, int position) {
  if (position < 0 || static_cast<std::size_t>(position) >= document.macros.size()) return 0;
  return document.macros[static_cast<std::size_t>(position)].id;
}

// Tells a missing macro from the one at position 0, which MacroIndexOfId cannot. The pointer does
// not outlive a change of the list.
const MacroRecord* FindMacroById(const Document& document, std::uint32_t macroId) {
  const auto& list = document.macros;
  const auto it = std::find_if(list.begin(), list.end(), [&](const MacroRecord& m) { return m.id == macroId; });
  return it == list.end() ? nullptr : &*it;
}

namespace {

bool IsValidEdit(const KeyAssignmentEdit& edit) {
  switch (edit.type) {
    case kAssignSingleKey: return edit.value <= 0xFFFF;
    case kAssignMediaKey: return edit.value < kMediaKeyCount;
    case kAssignFunctionKey: return edit.value < kFunctionKeyCount;
    // Types without a range of their own pass with any value.
    default: return edit.type < kAssignmentTypeCount;
  }
}

}  // namespace

int StoreKeyAssignment(Document& document, int table, int index, const KeyAssignmentEdit& edit) {
  KeyAssignment* entry = KeyAssignmentAt(document, table, index);
  if (!entry || !IsValidEdit(edit)) return 0;
  // The index is in range only because KeyAssignmentAt has accepted the address above.
  auto& slot = document.texts[static_cast<std::size_t>(GlobalEntryNumber(table, index))];
  // The file form ends a text at its first zero unit.
  const std::u16string text = edit.text.substr(0, edit.text.find(u'\0'));
  if (CarriesText(edit.type)) {
    const std::uint64_t newSize = (text.size() + 1) * 2;
    // The slot's old text is about to go, so its size is taken off first. With a total of 100, an
    // old size of 8 and the new text "hello" (12 bytes), the result is 104.
    if (TextTotal(document) - TextSlotSize(slot) + newSize > kMaxDocTextBytes) return 0;
  }

  KeyAssignment stored;
  stored.type = edit.type;
  stored.value = edit.value;
  stored.extra = GIdentifierOfIndex(index);
  // The value is at most 0xFFFF here, so the cast to a key code loses nothing.
  if (stored.type == kAssignSingleKey &&
      (edit.value == 0 || KeyRowOf(static_cast<KeyCode>(edit.value)) == index)) {
    stored.type = kAssignDefault;
  }
  if (stored.type == kAssignPlayMacro) {
    if (document.macros.empty()) {
      stored.type = kAssignDefault;
    } else {
      // Replaces the G identifier set above: a macro entry uses `extra` for its cycles, so 300 is
      // stored as 255.
      stored.extra = ClampMacroCycles(edit.cycles);
    }
  }
  // Placed after both fallbacks to type 0, so an entry turned into a default loses its value too.
  // Text entries get their offset only when encoded.
  if (stored.type == kAssignDefault || CarriesText(stored.type)) stored.value = 0;

  // Emptied for every type, so an entry that stops carrying a text leaves none behind to count in
  // TextTotal.
  slot.reset();
  if (CarriesText(stored.type)) slot = text;
  *entry = stored;
  return 1;
}

int ReplaceMacroList(Document& document, std::vector<MacroRecord> newList) {
  if (!document.base || !IsValidMacroList(newList)) return -1;
  int cleared = 0;
  for (auto& entry : document.base->entries) {
    if (entry.type != kAssignPlayMacro) continue;
    if (entry.value != 0) {
      const auto it = std::find_if(newList.begin(), newList.end(),
                                   [&](const MacroRecord& m) { return m.id == entry.value; });
      // A match flagged isNew counts as no match: an entry playing 5 is cleared even if the new
      // list holds a fresh macro 5.
      if (it == newList.end() || it->isNew != 0) {
        entry.type = kAssignDefault;
        ++cleared;
      }
    } else if (!newList.empty()) {
      entry.value = newList.front().id;
    } else {
      entry.type = kAssignDefault;
      ++cleared;
    }
  }
  // Must follow the loop, which still reads these flags.
  for (auto& m : newList) m.isNew = 0;
  document.macros = std::move(newList);
  return cleared;
}

bool MacroUsedByKeys(const Document& document, std::uint32_t macroId) {
  if (!document.base) return false;
  const auto& entries = document.base->entries;
  return std::any_of(entries.begin(), entries.end(), [&](const KeyAssignment& e) {
    // The type is compared as well, because a single key entry may hold the same number as its
    // target key.
    return e.type == kAssignPlayMacro && e.value == macroId;
  });
}

}  // namespace tarvolin
