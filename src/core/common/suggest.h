#pragma once
// "Did you mean": the known word closest to a mistyped one.
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

// Edit distance between a and b (a swap of neighbours counts one), letter case
// ignored.
std::size_t EditDistance(std::string_view a, std::string_view b);

// The candidate closest to `word` when it could be a typo of it: the same first
// letter (dashes aside) and at most half of the candidate's letters wrong; empty
// otherwise. The first of equally close candidates wins.
std::string ClosestWord(std::string_view word, const std::vector<std::string>& candidates);

}  // namespace tarvolin
