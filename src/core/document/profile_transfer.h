#pragma once
// One hardware profile's key table carried from one document into another (or
// within one): what a single-profile import and a profile copy do.
#include "core/document/config_document.h"

namespace tarvolin {

// Copies key table `from` of `source` over table `to` of `target`: every entry
// and its text. The macros the copied entries play come along: a macro of the
// same identifier, name, cycles and actions in `target` is shared; any other one
// joins target's list under the smallest free identifier, and the copied
// entries follow it. The other tables of `target` keep their entries and macros.
// Returns 1, or 0 with `target` unchanged when a table number is outside 0..3 or
// target's list would pass 100 macros. `source` may be `target`.
int CopyProfileTable(const Document& source, int from, Document& target, int to);

}  // namespace tarvolin
