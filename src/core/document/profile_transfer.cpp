/*
 * Builds the copied table in a separate document and moves it into the target at the end. A first
 * walk over the source table settles, for each macro it plays, which identifier stands for it in
 * the result, and a second walk copies entries and texts and rewrites macro entries through that
 * map.
 */
#include "core/document/profile_transfer.h"

#include <map>

#include "core/document/document_keys.h"

namespace tarvolin {

namespace {

bool SameMacro(const MacroRecord& a, const MacroRecord& b) {
  return a.id == b.id && a.name == b.name && a.cycles == b.cycles && a.actions == b.actions;
}

}  // namespace

int CopyProfileTable(const Document& source, int from, Document& target, int to) {
  if (!source.base || !target.base || from < 0 || from >= kKeyTableCount || to < 0 || to >= kKeyTableCount) return 0;
  Document result;
  result.base = std::make_unique<BaseBlock>(*target.base);
  result.macros = target.macros;
  result.texts = target.texts;

  // Identifier in source -> identifier in the result, for every macro the table plays.
  std::map<std::uint32_t, std::uint16_t> ids;
  for (int i = 0; i < kEntriesPerTable; ++i) {
    const KeyAssignment& e = *KeyAssignmentAt(source, from, i);
    if (e.type != kAssignPlayMacro || ids.count(e.value) != 0) continue;
    const MacroRecord* macro = FindMacroById(source, e.value);
    if (macro == nullptr) {
      ids[e.value] = static_cast<std::uint16_t>(e.value);  // names no macro there either: kept as it is
      continue;
    }
    const MacroRecord* same = FindMacroById(result, e.value);
    // Equal content under the same identifier is shared; otherwise the macro is renumbered. With
    // macros 1 to 5 in the target and a different macro 5 in the source, the copy joins as 6 and
    // ids[5] becomes 6.
    if (same != nullptr && SameMacro(*same, *macro)) {
      ids[e.value] = macro->id;
      continue;
    }
    if (result.macros.size() >= kMaxMacros) return 0;
    MacroRecord joined = *macro;
    joined.id = SmallestFreeMacroId(result.macros);
    if (joined.id == 0) return 0;
    joined.isNew = 0;
    ids[e.value] = joined.id;
    result.macros.push_back(std::move(joined));
  }
  for (int i = 0; i < kEntriesPerTable; ++i) {
    KeyAssignment e = *KeyAssignmentAt(source, from, i);
    if (e.type == kAssignPlayMacro) e.value = ids[e.value];
    *KeyAssignmentAt(result, to, i) = e;
    result.texts[static_cast<std::size_t>(GlobalEntryNumber(to, i))] =
        source.texts[static_cast<std::size_t>(GlobalEntryNumber(from, i))];
  }
  // Nothing before this writes to the target, so the early returns leave it whole and source may
  // be the same document.
  target = std::move(result);
  return 1;
}

}  // namespace tarvolin
