#pragma once
// Numbers typed on the command line of tarvolin-vkbd: decimal, or hexadecimal
// after "0x" (0x0401). A leading zero does not mean octal.
#include <charconv>
#include <optional>
#include <string_view>

namespace tarvolin::vkbd {

inline std::optional<unsigned> ParseUnsigned(std::string_view text, unsigned max) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
  if (text.empty() || ec != std::errc() || ptr != end || value > max) return std::nullopt;
  return value;
}

}  // namespace tarvolin::vkbd
