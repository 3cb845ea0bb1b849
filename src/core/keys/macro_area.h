#pragma once
// The keyboard's macro area: one image holding every macro of the list, written
// whole with DevWriteMacroArea and read back with DevReadMacroArea.
//
//   header (16): u16 0x55AA, u16 total size, u16 macro count n, u16 names flag, 8 x 0
//   n x u16 block offsets from the start of the image (first block at 16 + 2n)
//   n blocks: u16 action count a, u8 cycles, u8 name length L (0 without names),
//             a x 4 action bytes, then L UTF-16 units of the name (names flag 1)
//   action: u16 w (bits 0..11 delay/10, 12..14 kind, 15 set for a press),
//           u8 sub-code, u8 data (the key-map entry bytes of the key)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

inline constexpr std::uint16_t kMacroAreaMagic = 0x55AA;
inline constexpr std::size_t kMacroAreaHeaderSize = 16;
inline constexpr std::size_t kMacroAreaSizeOffset = 2;
inline constexpr std::size_t kMacroAreaCountOffset = 4;
inline constexpr std::size_t kMacroAreaNamesFlagOffset = 6;
inline constexpr std::size_t kMacroBlockHeaderSize = 4;
inline constexpr std::size_t kMacroAreaActionSize = 4;
// The header's size field and the block offsets are 16-bit: no image is larger.
inline constexpr std::size_t kMaxMacroAreaSize = 0xFFFF;

struct MacroAreaSize {
  std::size_t withNames = 0;
  std::size_t withoutNames = 0;
};

// Both image sizes of a macro list: 16 + 2n + sum(4a + 4), plus 2L per macro with
// names. They may exceed kMaxMacroAreaSize for a large list.
MacroAreaSize MacroAreaSizes(const std::vector<MacroRecord>& macros);

// Fills `image` (exactly `image.size()` bytes, stored as the header's total) with
// the list; names included when withNames is set. Returns 1, or 0 (image
// untouched) when the size is not the matching one of MacroAreaSizes, exceeds
// kMaxMacroAreaSize, or the list breaks the limits of the document.
int EncodeMacroArea(const std::vector<MacroRecord>& macros, MutableBytes image, bool withNames);

// The header fields of an image, or nothing when the image is shorter than the
// header or its magic is not 0x55AA.
struct MacroAreaHeader {
  std::uint16_t totalSize = 0;
  std::uint16_t macroCount = 0;
  std::uint16_t namesFlag = 0;
};
bool ReadMacroAreaHeader(Bytes image, MacroAreaHeader& header);

// Turns an image read from the keyboard into records: identifiers 1..n in list
// order, isNew 0, names from the image or "MACRO_NEW_PREFIX" + (i + 1) in the given
// language when the image carries none. The image is outside input: every count,
// offset and length is checked against the image and its stated total; anything
// out of bounds, more than 100 macros or more than 2000 actions in a macro makes
// the whole decode fail with 0 and leaves `records` untouched. Returns 1 on success.
int DecodeMacroArea(Bytes image, std::vector<MacroRecord>& records, int languageIndex);

}  // namespace tarvolin
