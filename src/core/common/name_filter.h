#pragma once
// Find-as-you-type over lists whose entries are known by several names (their
// texts in every language, reference names, further search words). An entry
// matches when one of its names holds the typed text anywhere, letter case of
// A..Z ignored (the other scripts have none); spaces around the typed text do not
// count, and nothing typed matches every entry. Names and typed text are UTF-8.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

bool NamesHold(const std::vector<std::string>& names, std::string_view typed);

// Positions of the matching entries, in list order.
std::vector<std::size_t> MatchingEntries(const std::vector<std::vector<std::string>>& entries, std::string_view typed);

}  // namespace tarvolin
