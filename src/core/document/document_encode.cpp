/*
 * Joins a document to the keyboard encoders, which work on bare entries and macro lists.
 * BuildKeyMapPage starts from a copy of the factory page and overwrites only positions that hold a
 * key, so an early return yields the unchanged factory page.
 */
#include "core/document/document_encode.h"

#include <span>

#include "core/document/config_document.h"
#include "core/document/document_keys.h"
#include "core/keys/key_table.h"

namespace tarvolin {

KeyMapEntry EncodeKeyAssignment(const KeyAssignment& entry, KeyMapEntry factory, const Document& macros) {
  return EncodeKeyAssignment(entry, factory, macros.macros);
}

KeyMapPageBytes BuildKeyMapPage(const Document& document, int table, const KeyMapPageBytes& factory) {
  KeyMapPageBytes page = factory;
  if (table < 0 || table >= kHardwareProfileCount) return page;
  const KeyAssignment* first = KeyAssignmentAt(document, table, 0);
  if (!first) return page;
  // The entries of one table lie next to each other, so the address of index 0 reaches the whole
  // row.
  const std::span<const KeyAssignment, kEntriesPerTable> entries(first, kEntriesPerTable);
  for (std::size_t p = 0; p < kKeyMapPositions; ++p) {
    const KeyMapEntry f = KeyMapEntryAt(factory, p);
    const KeyCode code = KeyCodeOfKeyMapEntry(f);
    // Positions without a key code keep their factory bytes.
    if (code == kNoKey) continue;
    SetKeyMapEntry(page, p, EncodeKeyAssignment(entries[KeyRowOf(code)], f, document.macros));
  }
  return page;
}

MacroAreaSize MacroAreaSizes(const Document& document) { return MacroAreaSizes(document.macros); }

int EncodeMacroArea(const Document& document, MutableBytes image, bool withNames) {
  return EncodeMacroArea(document.macros, image, withNames);
}

}  // namespace tarvolin
