#pragma once
// The keyboard's factory key map as built into the application: what each matrix
// position does when nothing is assigned. The keyboard reports its own copy with
// command 15 at each connection; this one is used until then.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/device/protocol.h"

namespace tarvolin {

// A key-map page: 126 three-byte entries (kind, sub-code, data), one per matrix
// position, then 134 bytes that travel unchanged.
inline constexpr std::size_t kKeyMapEntrySize = 3;
inline constexpr std::size_t kKeyMapPositions = 126;
inline constexpr std::size_t kKeyMapTailOffset = kKeyMapPositions * kKeyMapEntrySize;  // 378

using KeyMapPageBytes = std::array<std::uint8_t, kKeyPageSize>;

// The built-in copy: the listed positions, every other byte 0.
const KeyMapPageBytes& BuiltInFactoryKeyMap();

}  // namespace tarvolin
