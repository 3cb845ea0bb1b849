/*
 * Writes the differences between two byte strings as text patches and applies such patches to a
 * byte vector. Patches are applied in list order, each compared with the bytes as the earlier ones
 * left them, and the vector keeps its length throughout.
 */
#include "core/exchange/byte_patches.h"

#include <algorithm>
#include <charconv>

#include "core/common/hex.h"

namespace tarvolin {

namespace {

// Patches cover whole aligned 16-byte units: a key assignment entry is one, so a
// patch of an entry's reserved bytes also names its type and value, and gives way
// when the entry is edited.
constexpr std::size_t kPatchUnit = 16;

// Needs `at` below `size`, and `size` within both spans. The last unit may be short: with size 40,
// the unit at 32 compares 8 bytes.
bool UnitDiffers(Bytes a, Bytes b, std::size_t at, std::size_t size) {
  const std::size_t end = std::min(at + kPatchUnit, size);
  return !std::equal(a.begin() + static_cast<std::ptrdiff_t>(at), a.begin() + static_cast<std::ptrdiff_t>(end),
                     b.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

std::vector<std::string> DiffPatches(Bytes from, Bytes to) {
  std::vector<std::string> patches;
  const std::size_t size = std::min(from.size(), to.size());
  std::size_t at = 0;
  while (at < size) {
    if (!UnitDiffers(from, to, at, size)) {
      at += kPatchUnit;
      continue;
    }
    // Grows the run while the next unit differs too. In 48 bytes, changes at 5 and 20 touch units
    // 0 and 16 and give one patch at offset 0 with 32 bytes on each side.
    std::size_t end = at + kPatchUnit;
    while (end < size && UnitDiffers(from, to, end, size)) end += kPatchUnit;
    end = std::min(end, size);
    patches.push_back(std::to_string(at) + " " + ToHex(from.subspan(at, end - at)) + " " +
                      ToHex(to.subspan(at, end - at)));
    at = end;
  }
  return patches;
}

PatchOutcome ApplyPatches(const std::vector<std::string>& patches, std::vector<std::uint8_t>& bytes) {
  PatchOutcome outcome;
  for (const std::string& patch : patches) {
    const auto space1 = patch.find(' ');
    const auto space2 = space1 == std::string::npos ? std::string::npos : patch.find(' ', space1 + 1);
    std::size_t at = 0;
    const auto [end, ec] = std::from_chars(patch.data(), patch.data() + std::min(space1, patch.size()), at);
    const auto from = space2 == std::string::npos ? std::nullopt : FromHex(std::string_view(patch).substr(space1 + 1, space2 - space1 - 1));
    const auto to = space2 == std::string::npos ? std::nullopt : FromHex(std::string_view(patch).substr(space2 + 1));
    // The offset is compared with the size first, so the subtraction cannot wrap below zero. For
    // 40 bytes, a patch of 16 at offset 32 is refused because only 8 remain.
    if (ec != std::errc{} || end != patch.data() + space1 || !from || !to || from->size() != to->size() ||
        from->empty() || at > bytes.size() || from->size() > bytes.size() - at) {
      // Patches applied before this one stay applied, so a caller that wants all or nothing must
      // work on a copy.
      outcome.wellFormed = false;
      return outcome;
    }
    if (!std::equal(from->begin(), from->end(), bytes.begin() + static_cast<std::ptrdiff_t>(at))) {
      ++outcome.skipped;
      continue;
    }
    std::copy(to->begin(), to->end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return outcome;
}

}  // namespace tarvolin
