#pragma once
// The second legend of a key button: what the key does now, written small on the
// key face ("Ctrl", "Mute", "M: Greet"), so the whole mapping shows at a glance.
// Empty for a key that keeps its own function. The undo history names
// assignments by it too.
#include <string>

#include "core/document/config_document.h"
#include "core/keys/key_assignment.h"

namespace tarvolin {

std::string KeyLegend(const Document& document, const KeyAssignment& entry, int languageIndex);

}  // namespace tarvolin
