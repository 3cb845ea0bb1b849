// Hostile macro areas as the keyboard might return them: the decoder must never
// read outside the image, crash or allocate without bound, and what it accepts
// must encode again into an image that decodes to the same timing and structure.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/macro_area.h"

namespace {

void CheckDecoded(std::span<const std::uint8_t> image) {
  std::vector<tarvolin::MacroRecord> records;
  if (tarvolin::DecodeMacroArea(image, records, 0) != 1) return;
  for (const bool withNames : {false, true}) {
    const auto sizes = tarvolin::MacroAreaSizes(records);
    const std::size_t size = withNames ? sizes.withNames : sizes.withoutNames;
    std::vector<std::uint8_t> again(size);
    const int encoded = tarvolin::EncodeMacroArea(records, again, withNames);
    if (size > tarvolin::kMaxMacroAreaSize) {
      if (encoded != 0) std::abort();
      continue;
    }
    std::vector<tarvolin::MacroRecord> back;
    if (encoded != 1 || tarvolin::DecodeMacroArea(again, back, 0) != 1 || back.size() != records.size()) std::abort();
    for (std::size_t i = 0; i < back.size(); ++i) {
      if (back[i].cycles != records[i].cycles || back[i].id != records[i].id ||
          back[i].actions.size() != records[i].actions.size() || (withNames && back[i].name != records[i].name)) {
        std::abort();
      }
      for (std::size_t a = 0; a < back[i].actions.size(); ++a) {
        if (back[i].actions[a].delay != records[i].actions[a].delay ||
            back[i].actions[a].state != records[i].actions[a].state) {
          std::abort();
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckDecoded(std::span<const std::uint8_t>(data, size));
  // The same bytes with a valid magic and a total equal to their size.
  if (size >= tarvolin::kMacroAreaHeaderSize && size <= tarvolin::kMaxMacroAreaSize) {
    std::vector<std::uint8_t> repaired(data, data + size);
    tarvolin::PutU16LE(repaired, 0, tarvolin::kMacroAreaMagic);
    tarvolin::PutU16LE(repaired, 2, static_cast<std::uint16_t>(size));
    CheckDecoded(repaired);
  }
  return 0;
}
