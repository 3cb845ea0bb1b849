#pragma once
// The document in the keyboard's encodings: the key-map page of a key table and
// the macro area of its macro list. The caller holds the lock of the document it
// passes.
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/key_map.h"
#include "core/keys/macro_area.h"

namespace tarvolin {

struct Document;

// EncodeKeyAssignment with the document's macro list.
KeyMapEntry EncodeKeyAssignment(const KeyAssignment& entry, KeyMapEntry factory, const Document& macros);

// The page of key table `table` (0..2) of `document`: the factory page with each
// key's position replaced by its encoded assignment; firmware positions and the
// 134 tail bytes stay as in the factory page.
KeyMapPageBytes BuildKeyMapPage(const Document& document, int table, const KeyMapPageBytes& factory);

// MacroAreaSizes and EncodeMacroArea of the document's macro list.
MacroAreaSize MacroAreaSizes(const Document& document);
int EncodeMacroArea(const Document& document, MutableBytes image, bool withNames);

}  // namespace tarvolin
