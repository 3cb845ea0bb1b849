// Hostile settings files (NB6402.ini, Tarvolin_Morlent.ini edited by hand or
// damaged): reading a value must never crash, a value that is set must read back
// exactly with its type, and setting one value leaves the others as they were.
//
// Input: a length byte L, then L bytes of a string value to store, then the file.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/platform/settings_store.h"

namespace {

// One folder per fuzzing process, removed when it ends. The name outlives every
// static destructor, since the removal runs after them.
const std::string& Folder() {
  static const std::string* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarvolin-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    std::atexit([] { std::filesystem::remove_all(Folder()); });
    return new std::string(pattern);
  }();
  return *folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin;
  if (size == 0) return 0;
  const std::size_t length = std::min<std::size_t>(data[0], size - 1);
  const std::string value(reinterpret_cast<const char*>(data + 1), length);
  const std::string file = Folder() + "/Tarvolin_Morlent.ini";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1 + length), static_cast<std::streamsize>(size - 1 - length));
  }
  const SettingsKey key(file, "PROFILES");
  const auto otherDword = key.QueryDword("Flip");
  const auto otherString = key.QueryString("PROFILE00");

  if (key.SetString("PROFILE01", value)) {
    if (key.QueryString("PROFILE01") != value || key.QueryDword("PROFILE01")) std::abort();
    if (key.QueryDword("Flip") != otherDword || key.QueryString("PROFILE00") != otherString) std::abort();
  }
  const std::uint32_t number = 0x01000000u * data[0] + static_cast<std::uint32_t>(size);
  if (!key.SetDword("Flip", number) || key.QueryDword("Flip") != number || key.QueryString("Flip")) std::abort();
  if (key.QueryString("PROFILE00") != otherString) std::abort();

  // The stored forms alone: a string that decodes encodes back to itself.
  if (const auto s = DecodeStringValue(value); s && DecodeStringValue(EncodeStringValue(*s)) != s) std::abort();
  return 0;
}
