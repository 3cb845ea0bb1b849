#pragma once
// Lowercase hex text of byte spans, as the trace file and the dump commands print them.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/le_bytes.h"

namespace tarvolin {

std::string ToHex(Bytes bytes);
// Accepts upper or lower case, no separators; nullopt for odd length or a non-hex digit.
std::optional<std::vector<std::uint8_t>> FromHex(std::string_view text);

}  // namespace tarvolin
