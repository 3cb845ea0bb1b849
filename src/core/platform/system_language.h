#pragma once
// The system's default language as a Windows language identifier, taken from the
// POSIX locale: the first of LC_ALL, LC_MESSAGES, LANG that is set and not empty.
#include <cstdint>
#include <string_view>

namespace tarvolin {

inline constexpr std::uint16_t kLangEnglishUs = 1033;

// "ll_CC.codeset@modifier" (or "ll") to a language identifier. "C", "POSIX", an
// empty name and unknown languages give 1033; a known language with an unknown
// or missing country gives that language's main identifier.
std::uint16_t LanguageIdFromLocale(std::string_view locale);

std::uint16_t SystemDefaultLanguageId();

}  // namespace tarvolin
