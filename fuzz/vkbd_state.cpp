// Hostile state files: decoding refuses or yields a memory image that encodes back
// to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vkbd/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin::vkbd;
  const std::span<const std::uint8_t> image(data, size);
  const auto memory = DecodeState(image, nullptr);
  if (!memory) return 0;
  const auto again = EncodeState(*memory);
  if (again.size() != size || !std::equal(again.begin(), again.end(), image.begin())) std::abort();
  return 0;
}
