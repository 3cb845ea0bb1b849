#pragma once
// Character-level helpers for the UTF-8 text that every INI value becomes, and
// the UTF-16LE form some INI files are stored in.
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvolin {

// Byte length of the longest prefix of `text` that holds at most `maxChars`
// characters. A well-formed UTF-8 sequence is one character; any byte that does
// not start one counts as a character of its own, so a cut never splits a
// sequence and malformed text is still cut at a bounded length.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t maxChars);
// Number of characters in `text`, counted the same way.
std::size_t Utf8CharCount(std::string_view text);

// UTF-16LE bytes (no BOM) to UTF-8. An unpaired surrogate is kept as its own
// three-byte form so that decoding and encoding again gives the same bytes; an odd
// trailing byte becomes U+FFFD.
std::string Utf16LeToUtf8(std::string_view bytes);
// UTF-8 (including the three-byte surrogate forms above) to UTF-16LE bytes; a
// malformed byte becomes U+FFFD.
std::string Utf8ToUtf16Le(std::string_view text);

}  // namespace tarvolin
