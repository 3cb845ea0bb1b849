/*
 * Records what an edit changed and plays it backwards or forwards. DocumentEntry compares two
 * documents and keeps just the differing items, and SetStepValues puts one side of such a step
 * into a document. EditHistory holds two stacks with the next entry at the back; looking at an
 * entry does not move it, the caller reports the finished work through Undone or Redone.
 */
#include "core/app/edit_history.h"

#include <algorithm>

#include "core/document/document_keys.h"

namespace tarvolin {

namespace {

std::vector<std::uint16_t> MacroOrder(const std::vector<MacroRecord>& list) {
  std::vector<std::uint16_t> ids;
  for (const MacroRecord& m : list) ids.push_back(m.id);
  return ids;
}

// The pointer refers into the list and holds only while the list is unchanged.
const MacroRecord* FindIn(const std::vector<MacroRecord>& list, std::uint16_t id) {
  const auto it = std::find_if(list.begin(), list.end(), [id](const MacroRecord& m) { return m.id == id; });
  return it == list.end() ? nullptr : &*it;
}

std::optional<MacroRecord> CopyOf(const MacroRecord* record) {
  if (!record) return std::nullopt;
  return *record;
}

// Operations a drag repeats: the sliders.
bool Mergeable(LightOp op) { return op == LightOp::kBrightness || op == LightOp::kSpeed; }

}  // namespace

// Without a base block on both sides the entry carries no document step. Equal documents still
// give one, but it is Empty().
HistoryEntry DocumentEntry(const Document& before, const Document& after) {
  HistoryEntry entry;
  DocumentStep step;
  if (!before.base || !after.base) return entry;
  int profile = -1;
  bool several = false;
  for (int n = 0; n < kKeyEntryCount; ++n) {
    const auto i = static_cast<std::size_t>(n);
    if (before.base->entries[i] == after.base->entries[i] && before.texts[i] == after.texts[i]) continue;
    step.keysBefore[n] = KeyEdit{before.base->entries[i], before.texts[i]};
    step.keysAfter[n] = KeyEdit{after.base->entries[i], after.texts[i]};
    const int table = n / kEntriesPerTable;
    // Once set, this stays set: changes in tables 0 and 2 give profile -1 below, although the last
    // table seen is 2.
    if (profile >= 0 && profile != table) several = true;
    profile = table;
  }
  if (before.macros != after.macros) {
    step.orderBefore = MacroOrder(before.macros);
    step.orderAfter = MacroOrder(after.macros);
    // Both lists are needed, since a removed macro is only in the first and an added one only in
    // the second. A changed macro present in both is visited twice and stores the same values
    // again.
    for (const auto* list : {&before.macros, &after.macros}) {
      for (const MacroRecord& m : *list) {
        const MacroRecord* was = FindIn(before.macros, m.id);
        const MacroRecord* now = FindIn(after.macros, m.id);
        if (was && now && *was == *now) continue;
        step.macrosBefore[m.id] = CopyOf(was);
        step.macrosAfter[m.id] = CopyOf(now);
      }
    }
  }
  entry.profile = several || profile >= kHardwareProfileCount ? -1 : profile;
  entry.document = std::move(step);
  return entry;
}

// Everything that can fail is checked before the first assignment to the document, so a refusal
// leaves it untouched.
bool SetStepValues(const DocumentStep& step, bool undo, Document& document) {
  if (!document.base) return false;
  const auto& keys = undo ? step.keysBefore : step.keysAfter;
  const auto& order = undo ? step.orderBefore : step.orderAfter;
  const MacroChanges& changes = undo ? step.macrosBefore : step.macrosAfter;
  std::vector<MacroRecord> macros;
  if (order) {
    for (const std::uint16_t id : *order) {
      const auto changed = changes.find(id);
      // The step's value wins; a macro it did not change comes from the document as it is now.
      // With order 3, 7 and only 7 in the step, 3 keeps any later edit.
      std::optional<MacroRecord> record = changed != changes.end() ? changed->second : CopyOf(FindIn(document.macros, id));
      if (!record) return false;
      macros.push_back(std::move(*record));
    }
    if (!IsValidMacroList(macros)) return false;
  }
  for (const auto& [n, edit] : keys) {
    if (n < 0 || n >= kKeyEntryCount) return false;
  }
  if (order) document.macros = std::move(macros);
  for (const auto& [n, edit] : keys) {
    document.base->entries[static_cast<std::size_t>(n)] = edit.entry;
    document.texts[static_cast<std::size_t>(n)] = edit.text;
  }
  return true;
}

bool SameKeysAndMacros(const Document& a, const Document& b) {
  return a.base && b.base && a.base->entries == b.base->entries && a.texts == b.texts && a.macros == b.macros;
}

bool PlaysMissingMacro(const Document& document) {
  if (!document.base) return false;
  return std::any_of(document.base->entries.begin(), document.base->entries.end(), [&](const KeyAssignment& e) {
    return e.type == kAssignPlayMacro && FindMacroById(document, e.value) == nullptr;
  });
}

void EditHistory::Push(HistoryEntry entry, bool continues) {
  redo_.clear();
  // The merged entry keeps its first before-values: 2 to 3 followed by 3 to 4 becomes 2 to 4, and
  // a further move back to 2 removes it.
  if (continues && entry.light && !undo_.empty() && undo_.back().light) {
    LightStep& last = *undo_.back().light;
    if (last.edit.op == entry.light->edit.op && last.profile == entry.light->profile && Mergeable(last.edit.op)) {
      last.after = entry.light->after;
      last.edit = entry.light->edit;
      if (last.before == last.after) undo_.pop_back();
      return;
    }
  }
  entry.serial = nextSerial_++;
  undo_.push_back(std::move(entry));
  if (undo_.size() > kDepth) undo_.erase(undo_.begin());
}

bool EditHistory::Undone(std::uint64_t serial) {
  // The serial no longer matches if another entry was pushed while the work was running; nothing
  // moves then.
  if (undo_.empty() || undo_.back().serial != serial) return false;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  return true;
}

bool EditHistory::Redone(std::uint64_t serial) {
  if (redo_.empty() || redo_.back().serial != serial) return false;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  return true;
}

// The serial counter runs on, so a late report about a cleared entry cannot match a new one.
void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
}

}  // namespace tarvolin
