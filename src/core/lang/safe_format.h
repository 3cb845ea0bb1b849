#pragma once
// Formatting with a language text as the format. A language file is outside input:
// only the first conversion of the kind the call site expects is honoured, and
// only in a form whose result is defined: for a number d, i, u, x or X with the
// flags "-+0" ('#' with x and X), width, precision and an optional l or ll; for a
// string s with the flag '-', width and precision, both counted in characters.
// Widths and precisions have at most three digits. "%%" gives "%"; every other
// conversion or stray '%' (a "50% off" in prose, "%n", "%*d", "%ls") is copied
// literally. Never undefined behaviour.
#include <string>
#include <string_view>

namespace tarvolin {

std::string FormatWithNumber(std::string_view format, long long value);
std::string FormatWithString(std::string_view format, std::string_view value);

}  // namespace tarvolin
