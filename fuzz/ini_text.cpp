// Hostile INI files (language files, skin layouts, wskb.ini, the settings store):
// decoding any bytes, looking a key up and setting one must never crash, and a
// value that was set must read back exactly, with every other key unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/platform/ini_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tarvolin::IniText ini = tarvolin::DecodeIniBytes(bytes);
  (void)tarvolin::EncodeIniText(ini);

  constexpr std::string_view kSection = "TEXT";
  constexpr std::string_view kKey = "MAIN_CAPTION";
  constexpr std::string_view kOtherKey = "PROFILE_1";
  constexpr std::string_view kValue = "Tarvolin Keyboard";
  const auto other = tarvolin::FindIniValue(ini.text, kSection, kOtherKey);
  if (!tarvolin::IsStorableIniEntry(kSection, kKey, kValue)) std::abort();
  const std::string written = tarvolin::SetIniValue(ini.text, kSection, kKey, kValue);
  if (tarvolin::FindIniValue(written, kSection, kKey) != std::string(kValue)) std::abort();
  if (tarvolin::FindIniValue(written, kSection, kOtherKey) != other) std::abort();
  return 0;
}
