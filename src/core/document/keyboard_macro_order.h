#pragma once
// The keyboard's key-map pages name macros by their position in the macro area.
// When a macro list with moved or removed macros reaches the keyboard, the pages
// of the other hardware profiles must be rewritten too, or their keys would play
// whatever macro now sits at the old position. This remembers which macro
// identifier the keyboard holds at each position, as far as this process knows:
// learned from a read-back and from each upload the keyboard took.
#include <vector>

#include "core/keys/macro_record.h"

namespace tarvolin {

void RememberKeyboardMacroOrder(const std::vector<MacroRecord>& macros);
// After a failed read-back: nothing is known.
void ForgetKeyboardMacroOrder();
// True when the order is known and one of the keyboard's macros is missing from
// `macros` or sits at another position there.
bool KeyboardMacroPositionsMoved(const std::vector<MacroRecord>& macros);

}  // namespace tarvolin
