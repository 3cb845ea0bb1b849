/*
 * Turns the difference between two documents into a set of edits and lays such a set over another
 * document. RecordEdits fills the set, DropHeldEdits and RemoveApplied shrink it, and ReplayEdits
 * only reads it. No state is kept or locked here, so callers that share a document or a set
 * between threads must guard it.
 */
#include "core/app/pending_edits.h"

#include <algorithm>
#include <memory>

namespace tarvolin {

namespace {

// The result points into `list`, so it must not outlive a change to that vector.
const MacroRecord* FindById(const std::vector<MacroRecord>& list, std::uint16_t id) {
  const auto it = std::find_if(list.begin(), list.end(), [id](const MacroRecord& m) { return m.id == id; });
  return it == list.end() ? nullptr : &*it;
}

}  // namespace

Document CloneDocument(const Document& document) {
  Document copy;
  if (document.base) copy.base = std::make_unique<BaseBlock>(*document.base);
  copy.macros = document.macros;
  copy.texts = document.texts;
  return copy;
}

void RecordEdits(const Document& before, const Document& after, PendingEdits& edits) {
  // With either base block absent, macro changes go unrecorded too.
  if (!before.base || !after.base) return;
  for (int n = 0; n < kKeyEntryCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (before.base->entries[i] != after.base->entries[i] || before.texts[i] != after.texts[i]) {
      edits.keys[n] = KeyEdit{after.base->entries[i], after.texts[i]};
    }
  }
  for (const MacroRecord& m : after.macros) {
    const MacroRecord* old = FindById(before.macros, m.id);
    if (!old || *old != m) edits.macros[m.id] = m;
  }
  // The first pass cannot see removals. With ids 1, 2 before and 2, 3 after, it records 3, and
  // this one records 1 as nullopt.
  for (const MacroRecord& m : before.macros) {
    if (!FindById(after.macros, m.id)) edits.macros[m.id] = std::nullopt;
  }
}

void DropHeldEdits(const Document& held, PendingEdits& edits) {
  if (!held.base) return;
  std::erase_if(edits.keys, [&held](const auto& item) {
    const auto i = static_cast<std::size_t>(item.first);
    return held.base->entries[i] == item.second.entry && held.texts[i] == item.second.text;
  });
  std::erase_if(edits.macros, [&held](const auto& item) {
    const MacroRecord* now = FindById(held.macros, item.first);
    // A removal is held once the id is absent, a record only when it is equal.
    return item.second ? now && *now == *item.second : now == nullptr;
  });
}

bool ReplayEdits(const PendingEdits& edits, Document& document) {
  if (!document.base) return false;
  // Edited as a copy, so that a refusal below leaves `document` untouched.
  std::vector<MacroRecord> macros = document.macros;
  for (const auto& [id, record] : edits.macros) {
    // A structured binding is captured through a name of its own (clang refuses it bare).
    const auto it =
        std::find_if(macros.begin(), macros.end(), [macroId = id](const MacroRecord& m) { return m.id == macroId; });
    if (!record) {
      if (it != macros.end()) macros.erase(it);
    } else if (it != macros.end()) {
      *it = *record;
    } else {
      macros.push_back(*record);
    }
  }
  // Checked only on the finished list: ids replay in ascending order, so an addition can come
  // before the removal that makes room for it.
  if (!IsValidMacroList(macros)) return false;
  for (const auto& [n, edit] : edits.keys) {
    if (n < 0 || n >= kKeyEntryCount) return false;
  }
  document.macros = std::move(macros);
  for (const auto& [n, edit] : edits.keys) {
    document.base->entries[static_cast<std::size_t>(n)] = edit.entry;
    document.texts[static_cast<std::size_t>(n)] = edit.text;
  }
  return true;
}

void RemoveApplied(const PendingEdits& applied, PendingEdits& edits) {
  for (const auto& [n, edit] : applied.keys) {
    if (const auto it = edits.keys.find(n); it != edits.keys.end() && it->second == edit) edits.keys.erase(it);
  }
  for (const auto& [id, record] : applied.macros) {
    // Two nullopt values compare equal, so an applied removal is dropped as well.
    if (const auto it = edits.macros.find(id); it != edits.macros.end() && it->second == record) {
      edits.macros.erase(it);
    }
  }
}

}  // namespace tarvolin
