#pragma once
// What a JSON form does not say in words travels as patches against the bytes its
// words give: "OFFSET FROM TO", the offset in decimal, the bytes as hex. A patch
// applies only where the bytes still read FROM, so a patch over something the
// user has since edited gives way to the edit instead of undoing it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/le_bytes.h"

namespace tarvolin {

// The patches that turn `from` into `to` over their common length, in whole
// aligned 16-byte units (one key assignment entry), neighbouring units joined.
std::vector<std::string> DiffPatches(Bytes from, Bytes to);

struct PatchOutcome {
  bool wellFormed = true;  // every patch parsed and lay inside the bytes
  std::size_t skipped = 0;  // patches whose FROM no longer matched
};
// Applies each patch whose FROM matches; a malformed one ends the walk.
PatchOutcome ApplyPatches(const std::vector<std::string>& patches, std::vector<std::uint8_t>& bytes);

}  // namespace tarvolin
