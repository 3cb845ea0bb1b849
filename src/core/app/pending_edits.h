#pragma once
// Edits the user made that the keyboard does not hold yet, kept as edits rather
// than as a copy of the whole document: one per key entry (its assignment and
// text, by global entry number, so per hardware profile) and one per macro (by
// identifier: its new record, or its removal). When the keyboard is read again
// (it came back after an unplug or a resume) they are replayed on top of what it
// holds, so a change another program made meanwhile to anything else survives.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

#include "core/document/config_document.h"

namespace tarvolin {

struct KeyEdit {
  KeyAssignment entry;
  TextSlot text;
  friend bool operator==(const KeyEdit&, const KeyEdit&) = default;
};

struct PendingEdits {
  std::map<int, KeyEdit> keys;                                  // by global entry number
  std::map<std::uint16_t, std::optional<MacroRecord>> macros;  // by id; nullopt: removed

  bool Empty() const { return keys.empty() && macros.empty(); }
  friend bool operator==(const PendingEdits&, const PendingEdits&) = default;
};

// A deep copy (documents own their base block).
Document CloneDocument(const Document& document);

// Adds what differs between `before` and `after` to `edits`: each entry whose
// assignment or text changed, each macro added, changed or removed. An edit of
// the same entry or macro replaces the earlier one.
void RecordEdits(const Document& before, const Document& after, PendingEdits& edits);

// Drops the edits that `held` already holds (an entry set back to what the
// keyboard has is no longer pending).
void DropHeldEdits(const Document& held, PendingEdits& edits);

// Replays the edits onto `document`: macros first (a changed one keeps its place,
// a new one goes last), then the entries. False, with `document` unchanged, when
// the result would break the document's limits or it has no base block.
bool ReplayEdits(const PendingEdits& edits, Document& document);

// Removes from `edits` every edit that is still exactly as in `applied`: what an
// Apply wrote. An entry or macro edited again meanwhile stays pending.
void RemoveApplied(const PendingEdits& applied, PendingEdits& edits);

}  // namespace tarvolin
