/*
 * Filters lists by typed text: the text is trimmed, then searched for in each name of an entry,
 * and the positions of matching entries are collected. Nothing is indexed or cached, so each call
 * scans the names afresh.
 */
#include "core/common/name_filter.h"

#include <algorithm>

#include "core/common/ascii_case.h"

namespace tarvolin {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  // Blank text has to leave here, since substr throws when its start is npos.
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Whole UTF-8 sequences compare byte for byte, so a byte search never matches
// half a character of a valid name.
bool HoldsNoCase(std::string_view name, std::string_view part) {
  const auto same = [](char a, char b) { return LowerAscii(a) == LowerAscii(b); };
  return std::search(name.begin(), name.end(), part.begin(), part.end(), same) != name.end();
}

}  // namespace

bool NamesHold(const std::vector<std::string>& names, std::string_view typed) {
  const std::string_view part = Trimmed(typed);
  // Tested before the names, so blank text matches even an entry without names, for which any_of
  // would return false.
  if (part.empty()) return true;
  return std::any_of(names.begin(), names.end(), [part](const std::string& n) { return HoldsNoCase(n, part); });
}

std::vector<std::size_t> MatchingEntries(const std::vector<std::vector<std::string>>& entries, std::string_view typed) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (NamesHold(entries[i], typed)) found.push_back(i);
  return found;
}

}  // namespace tarvolin
