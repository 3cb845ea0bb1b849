#pragma once
// The keyboard's factory key map as built into the application: what each matrix
// position does when nothing is assigned. The keyboard reports its own copy with
// command 15 at each connection; this one is used until then.
#include "core/device/protocol.h"
#include "core/keys/key_map.h"

namespace tarvolin {

static_assert(kKeyMapPageSize == kKeyPageSize, "a key-map page fills one key page of the keyboard");

// The built-in copy: the listed positions, every other byte 0.
const KeyMapPageBytes& BuiltInFactoryKeyMap();

}  // namespace tarvolin
