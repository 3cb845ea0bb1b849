#pragma once
// The configuration document: every key assignment of the four key tables, the
// macro list and the texts some assignments carry. Its file form (profile file and
// "*.tvl" files, little-endian):
//
//   0      32832               base block: header (32), descriptor (32),
//                              key tables 0..3 (512 entries of 16 bytes each)
//   32832  16512 x macros      macro records
//   then   text bytes          string area: zero-terminated UTF-16 texts of the
//                              type 3 and 6 entries, at even offsets, in slot order
//
// Header: u16 magic 0x4446, u16 header size 32, u16 version 3, u16 1, u32 total
// size, u16 text slots 2048, u16 macro count, u32 text bytes, u32 0, u32 0, u16 0,
// u8 flag (0, files with 1 accepted), u8 checksum = sum of bytes 0..30 mod 256.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/keys/key_assignment.h"
#include "core/keys/macro_record.h"

namespace tarvolin {

// Base block layout.
inline constexpr std::size_t kDocHeaderSize = 32;
inline constexpr std::size_t kDocDescriptorOffset = 32;
inline constexpr std::size_t kDocDescriptorSize = 32;
inline constexpr std::size_t kDocKeyTablesOffset = 64;
inline constexpr std::size_t kDocKeyTableBytes = kEntriesPerTable * kKeyAssignmentSize;  // 8192
inline constexpr std::size_t kBaseBlockSize = kDocKeyTablesOffset + kKeyTableCount * kDocKeyTableBytes;  // 32832

// Header fields.
inline constexpr std::uint16_t kDocMagic = 0x4446;
inline constexpr std::uint16_t kDocVersion = 3;
inline constexpr std::uint16_t kDocWord6 = 1;
inline constexpr std::uint16_t kTextSlotCount = 2048;
inline constexpr std::size_t kDocChecksumOffset = 31;
inline constexpr std::size_t kDocFlagOffset = 30;

// The largest string area a file form can state: the header's total is 32-bit.
inline constexpr std::uint64_t kMaxDocTextBytes =
    0xFFFFFFFFull - kBaseBlockSize - kMaxMacros * kMacroRecordSize;

struct BaseBlock {
  std::array<std::uint8_t, kDocHeaderSize> header{};
  std::array<std::uint8_t, kDocDescriptorSize> descriptor{};  // carried as read
  std::array<KeyAssignment, kKeyEntryCount> entries{};        // by global entry number
};

// A text slot: empty (size 0) or a UTF-16 string, whose size is counted with its
// terminator: (characters + 1) x 2 bytes.
using TextSlot = std::optional<std::u16string>;

struct Document {
  std::unique_ptr<BaseBlock> base;   // null after FreeBaseBlock
  std::vector<MacroRecord> macros;   // at most 100
  std::array<TextSlot, kTextSlotCount> texts;  // by global entry number
};

// Header of a document, as stored in bytes 0..31.
struct DocumentHeader {
  std::uint16_t magic = 0;
  std::uint16_t headerSize = 0;
  std::uint16_t version = 0;
  std::uint16_t word6 = 0;
  std::uint32_t total = 0;
  std::uint16_t textSlots = 0;
  std::uint16_t macroCount = 0;
  std::uint32_t textBytes = 0;
  std::uint8_t flag = 0;
  std::uint8_t checksum = 0;
};
// Low byte of the sum of bytes 0..30; 0 for a span shorter than the header.
std::uint8_t HeaderChecksum(Bytes header);
std::optional<DocumentHeader> ReadDocumentHeader(Bytes block);
// Writes every header field into the first 32 bytes of `block`, with total
// 32832 + 16512 x macroCount + textBytes and the checksum. False when the block is
// shorter than 32 bytes or the total does not fit 32 bits.
bool InitHeader(MutableBytes block, std::uint16_t macroCount, std::uint32_t textBytes, std::uint8_t flag);
// True for a header that the validation accepts: magic, size 32, version 3, word 1,
// 2048 slots, at most 100 macros, flag 0 or 1, total = 32832 + 16512 x macros +
// text bytes, and a matching checksum.
bool IsValidDocumentHeader(Bytes block);

// A new base block: header for 0 macros and 0 text bytes, the fixed descriptor,
// all entries 0 except `extra` of table 0 entries 0x100..0x111 (the G identifiers).
std::unique_ptr<BaseBlock> NewBaseBlock();
// A whole new document: NewBaseBlock, no macros, no texts.
Document NewDocumentValue();

// Text slots and their total (the sum of all slot sizes).
std::uint32_t TextSlotSize(const TextSlot& slot);
std::uint64_t TextTotal(const Document& document);
void ClearTexts(Document& document);
void FreeMacros(Document& document);
void FreeBaseBlock(Document& document);

}  // namespace tarvolin
