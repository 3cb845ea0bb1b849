#pragma once
// Case-insensitive comparison of names that are ASCII by rule (INI names, locale
// names, application ids); bytes outside A..Z compare as they are.
#include <cstddef>
#include <string_view>

namespace tarvolin {

constexpr char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

}  // namespace tarvolin
