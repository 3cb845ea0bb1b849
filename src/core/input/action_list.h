#pragma once
// The action list of the macro being edited: its rows with the selected one, and
// the list operations of the editor (insert a recorded action, delete, clear,
// move). A row's delay is the pause after its action: inserting an action gives
// its delay to the row before it, and the new row takes over the pause that row
// had, so the time between two events ends up between their rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/input/macro_recorder.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

// Delay of every recorded action unless the record-delay option keeps the measured one.
inline constexpr std::uint32_t kFixedRecordDelayMs = 50;

struct ActionList {
  std::vector<MacroAction> rows;
  int selected = -1;  // -1 when no row is selected
};

// The delay a recorded action gets: 50 ms, or with keepMeasured the measured delay
// held to the longest delay a macro can carry.
std::uint32_t RecordedDelay(std::uint32_t measured, bool keepMeasured);

// Inserts after the selected row (at the end when none is selected) and selects
// the new row. A state above 1 is taken as 0; a row inserted at position 0 gets
// delay 0. Returns the new row's position, or -1 (nothing changed) when the list
// already holds 2000 actions.
int InsertAction(ActionList& list, const RecordedAction& action);

// Removes the selected row; the row that takes its place (or the new last row)
// is selected. False when no row is selected.
bool DeleteSelectedAction(ActionList& list);
void ClearActions(ActionList& list);

enum class ActionMove { kTop, kUp, kDown, kBottom };
// Moves the selected row with its delay and keeps it selected. False when no row
// is selected or it is already at that end.
bool MoveSelectedAction(ActionList& list, ActionMove move);

}  // namespace tarvolin
