/*
 * Bridges char16_t strings and the UTF-16LE byte converters by packing or unpacking each unit low
 * byte first, so the result does not depend on the host's byte order.
 */
#include "core/platform/utf16_text.h"

#include <cstdint>

#include "core/platform/utf_text.h"

namespace tarvolin {

std::string Utf8OfUtf16(std::u16string_view text) {
  std::string le;
  le.reserve(text.size() * 2);
  for (const char16_t unit : text) {
    le.push_back(static_cast<char>(unit & 0xFF));
    le.push_back(static_cast<char>(unit >> 8));
  }
  return Utf16LeToUtf8(le);
}

std::u16string Utf16OfUtf8(std::string_view text) {
  const std::string le = Utf8ToUtf16Le(text);
  std::u16string out;
  out.reserve(le.size() / 2);
  // The i + 1 bound keeps the high byte in range.
  for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
    const auto lo = static_cast<std::uint8_t>(le[i]);
    const auto hi = static_cast<std::uint8_t>(le[i + 1]);
    out.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return out;
}

}  // namespace tarvolin
