/*
 * Decodes and encodes UTF-8 one code point at a time and converts to and from UTF-16LE bytes on
 * top of that. DecodeOne is the single judge of what is well formed: counting, cutting and
 * conversion all step by its length, or by one byte where it refuses. They therefore agree on
 * where characters begin, and each loop moves forward on malformed input.
 */
#include "core/platform/utf_text.h"

#include <cstdint>
#include <optional>

namespace tarvolin {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

struct Decoded {
  char32_t cp;
  std::size_t length;
};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// One sequence at the start of `text`. Surrogate code points are accepted (they
// only come from our own UTF-16 decoding); overlong forms and values above
// U+10FFFF are not.
std::optional<Decoded> DecodeOne(std::string_view text) {
  // Reads the first byte unchecked, so callers pass non-empty text; their loops test the position
  // against the size first.
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) return Decoded{b0, 1};
  std::size_t len = 0;
  char32_t cp = 0;
  // Smallest value the chosen length may carry. C0 80 decodes to 0, below 0x80, and is refused as
  // overlong.
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() < len) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (!IsContinuation(c)) return std::nullopt;
    cp = (cp << 6) | (c & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF) return std::nullopt;
  return Decoded{cp, len};
}

// Picks the shortest form for the value without a range check; surrogates take the three-byte
// branch.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUnit(std::string& out, char32_t unit) {
  out += static_cast<char>(unit & 0xFF);
  out += static_cast<char>((unit >> 8) & 0xFF);
}

}  // namespace

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars) {
  std::size_t pos = 0;
  for (std::size_t chars = 0; chars < maxChars && pos < text.size(); ++chars) {
    const auto d = DecodeOne(text.substr(pos));
    pos += d ? d->length : 1;
  }
  return pos;
}

std::size_t Utf8CharCount(std::string_view text) {
  std::size_t chars = 0;
  for (std::size_t pos = 0; pos < text.size(); ++chars) {
    const auto d = DecodeOne(text.substr(pos));
    pos += d ? d->length : 1;
  }
  return chars;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const std::size_t units = bytes.size() / 2;
  auto unitAt = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  };
  for (std::size_t i = 0; i < units; ++i) {
    const char32_t u = unitAt(i);
    // A high surrogate pairs only with a low one right behind it; otherwise it falls through and
    // the next unit is examined on its own.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
      const char32_t lo = unitAt(i + 1);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
        ++i;
        continue;
      }
    }
    AppendUtf8(out, u);  // includes an unpaired surrogate, kept as is
  }
  if (bytes.size() % 2 != 0) AppendUtf8(out, kReplacement);
  return out;
}

std::string Utf8ToUtf16Le(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto d = DecodeOne(text.substr(pos));
    if (!d) {
      AppendUnit(out, kReplacement);
      // Only one byte is skipped, so a valid sequence right after a bad byte is still decoded.
      ++pos;
      continue;
    }
    pos += d->length;
    if (d->cp >= 0x10000) {
      // The 20 bits left after the subtraction split into two halves of ten: U+1F600 leaves
      // 0xF600, giving D83D and DE00.
      const char32_t v = d->cp - 0x10000;
      AppendUnit(out, 0xD800 + (v >> 10));
      AppendUnit(out, 0xDC00 + (v & 0x3FF));
    } else {
      AppendUnit(out, d->cp);
    }
  }
  return out;
}

}  // namespace tarvolin
