#pragma once
// The history of the user's edits, for undo and redo: one list for the working
// document (the key entries of the three profiles and the macro area) and the
// lighting and report rate the keyboard holds. Each entry keeps the values before
// and after of exactly the items it changed, so undoing it sets those items back
// and leaves everything edited since, or by another program, as it is.
//
// Key entries and macros are pending edits until Apply; their undo and redo are
// edits of the working document. Lighting and report rate are written to the
// keyboard at once; their undo and redo write the bytes back (see light_change.h).
//
// A new edit clears what could be redone. Consecutive edits of one slider that
// the front end marks as continuing (a drag) merge into one entry.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/app/pending_edits.h"
#include "core/app/session_light.h"
#include "core/lighting/light_change.h"

namespace tarvolin {

// Key entries (by global entry number) and macros (by identifier; nullopt where
// the list did not hold it), before and after, only those that changed. When the
// macro list changed, the order of its identifiers before and after too, so that
// undo puts every macro back in its place.
using MacroChanges = std::map<std::uint16_t, std::optional<MacroRecord>>;
struct DocumentStep {
  std::map<int, KeyEdit> keysBefore;
  std::map<int, KeyEdit> keysAfter;
  MacroChanges macrosBefore;
  MacroChanges macrosAfter;
  std::optional<std::vector<std::uint16_t>> orderBefore;
  std::optional<std::vector<std::uint16_t>> orderAfter;
  bool Empty() const { return keysBefore.empty() && !orderBefore; }
};

// One lighting or report-rate edit of one profile.
struct LightStep {
  LightEdit edit;   // what the user did (operation and value), for the label
  int profile = 0;  // the hardware profile whose record and map it changed
  LightBytes before;
  LightBytes after;
};

struct HistoryEntry {
  std::uint64_t serial = 0;  // given by the history; names the entry while a job works on it
  // The hardware profile the entry touched (0..2); -1 when only macros, or the
  // entries of several profiles, changed.
  int profile = -1;
  std::optional<DocumentStep> document;
  std::optional<LightStep> light;
};

// The difference between two documents as a step: the entries and macros that
// differ, and the macro order when the lists differ. Its profile is the one all changed entries
// belong to, -1 for none or several (table 3 counts as none of the three).
HistoryEntry DocumentEntry(const Document& before, const Document& after);

// `document` with the step's entries and macros set to their values before
// (`undo`) or after, the macros in that order. False, with `document` unchanged,
// when the result would break the document's limits, a macro the order names is
// in neither the step nor the document, or the document has no base block.
bool SetStepValues(const DocumentStep& step, bool undo, Document& document);

// Whether two documents hold the same key entries, texts and macros: a keyboard
// read again after an unplug that still holds what it held keeps the history.
bool SameKeysAndMacros(const Document& a, const Document& b);

// Whether a key entry plays a macro that the document's list does not hold (an
// undo that would remove a macro keys still use).
bool PlaysMissingMacro(const Document& document);

class EditHistory {
 public:
  static constexpr std::size_t kDepth = 500;  // the oldest entries go beyond this

  // A new entry; what could be redone is gone. With `continues`, an entry of the
  // same lighting operation and profile as the last one merges into it (its
  // after-values replace the last one's; an entry that ends where it began goes).
  void Push(HistoryEntry entry, bool continues = false);
  const HistoryEntry* NextUndo() const { return undo_.empty() ? nullptr : &undo_.back(); }
  const HistoryEntry* NextRedo() const { return redo_.empty() ? nullptr : &redo_.back(); }
  // The entry `serial` was undone (or redone): it moves to the other list. False
  // when it is no longer the next one.
  bool Undone(std::uint64_t serial);
  bool Redone(std::uint64_t serial);
  void Clear();
  bool Empty() const { return undo_.empty() && redo_.empty(); }
  std::size_t UndoCount() const { return undo_.size(); }
  std::size_t RedoCount() const { return redo_.size(); }

 private:
  std::vector<HistoryEntry> undo_;
  std::vector<HistoryEntry> redo_;
  std::uint64_t nextSerial_ = 1;
};

}  // namespace tarvolin
