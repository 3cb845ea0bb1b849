/*
 * Edits the rows of a macro being recorded and keeps the selected index on a row, or at -1 when
 * the list is emptied. A row's delay is the wait that follows it, so a recorded delay, measured
 * before the new action, belongs to the row above.
 */
#include "core/input/action_list.h"

#include <algorithm>

namespace tarvolin {

std::uint32_t RecordedDelay(std::uint32_t measured, bool keepMeasured) {
  if (!keepMeasured) return kFixedRecordDelayMs;
  return std::min(measured, kMaxMacroDelay);
}

int InsertAction(ActionList& list, const RecordedAction& action) {
  if (list.rows.size() >= kMaxMacroActions) return -1;
  const bool hasSelection = list.selected >= 0 && static_cast<std::size_t>(list.selected) < list.rows.size();
  const auto at = hasSelection ? static_cast<std::size_t>(list.selected) + 1 : list.rows.size();
  MacroAction row{0, action.key, action.state > 1 ? kMacroPress : action.state};
  if (at > 0) {
    // With delays A 50 and B 30 and A selected, inserting X recorded with 20 gives A 20, X 50, B
    // 30. In an empty list there is no row above, so the recorded delay is dropped.
    row.delay = list.rows[at - 1].delay;
    list.rows[at - 1].delay = action.delay;
  }
  list.rows.insert(list.rows.begin() + static_cast<std::ptrdiff_t>(at), row);
  list.selected = static_cast<int>(at);
  return list.selected;
}

bool DeleteSelectedAction(ActionList& list) {
  if (list.selected < 0 || static_cast<std::size_t>(list.selected) >= list.rows.size()) return false;
  list.rows.erase(list.rows.begin() + list.selected);
  if (list.rows.empty()) list.selected = -1;
  else list.selected = std::min(list.selected, static_cast<int>(list.rows.size()) - 1);
  return true;
}

void ClearActions(ActionList& list) {
  list.rows.clear();
  list.selected = -1;
}

bool MoveSelectedAction(ActionList& list, ActionMove move) {
  const int n = static_cast<int>(list.rows.size());
  const int from = list.selected;
  if (from < 0 || from >= n) return false;
  int to = from;
  switch (move) {
    case ActionMove::kTop: to = 0; break;
    case ActionMove::kUp: to = from - 1; break;
    case ActionMove::kDown: to = from + 1; break;
    case ActionMove::kBottom: to = n - 1; break;
  }
  if (to < 0 || to >= n || to == from) return false;
  const MacroAction row = list.rows[static_cast<std::size_t>(from)];
  list.rows.erase(list.rows.begin() + from);
  // to counts positions after the erase: moving A down in A, B, C leaves B, C, and inserting at 1
  // gives B, A, C.
  list.rows.insert(list.rows.begin() + to, row);
  list.selected = to;
  return true;
}

}  // namespace tarvolin
