#pragma once
// The document keeps its texts (macro names, program paths, text blocks) as UTF-16
// strings, as the file form stores them; everything shown or typed is UTF-8.
#include <string>
#include <string_view>

namespace tarvolin {

// Unpaired surrogates survive both ways (see Utf16LeToUtf8).
std::string Utf8OfUtf16(std::u16string_view text);
// A malformed byte becomes U+FFFD.
std::u16string Utf16OfUtf8(std::string_view text);

}  // namespace tarvolin
