#pragma once
// Formatting with a language text as the format. A language file is outside input:
// only the one conversion the call site expects is honoured ("%d"-style for a
// number, "%s" for a string, with flags, width and precision), "%%" gives "%", and
// every other conversion or stray '%' is copied literally. Never undefined behaviour.
#include <string>
#include <string_view>

namespace tarvolin {

std::string FormatWithNumber(std::string_view format, long long value);
std::string FormatWithString(std::string_view format, std::string_view value);

}  // namespace tarvolin
