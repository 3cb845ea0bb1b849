/*
 * Builds, reads and checks the front of a document in memory. InitHeader and IsValidDocumentHeader
 * both rely on TotalOf and HeaderChecksum, so a header the first writes passes the second as long
 * as the macro count is within kMaxMacros and the flag is 0 or 1. NewBaseBlock fills a zeroed
 * block through InitHeader, and NewDocumentValue wraps it. The remaining functions measure or
 * empty the texts and macros; none of them refreshes the header or takes a lock.
 */
#include "core/document/config_document.h"

#include <numeric>

#include "core/keys/key_lists.h"

namespace tarvolin {

namespace {

// Header field offsets.
constexpr std::size_t kOffMagic = 0;
constexpr std::size_t kOffHeaderSize = 2;
constexpr std::size_t kOffVersion = 4;
constexpr std::size_t kOffWord6 = 6;
constexpr std::size_t kOffTotal = 8;
constexpr std::size_t kOffTextSlots = 12;
constexpr std::size_t kOffMacroCount = 14;
constexpr std::size_t kOffTextBytes = 16;

// The descriptor every new document carries: tag 0x484B, its size, the size of
// descriptor plus key tables, 4 tables of 0x200 entries, the keyboard's vendor and
// product, and 0x000E1C4F.
constexpr std::array<std::uint8_t, kDocDescriptorSize> kNewDescriptor = {
    0x4B, 0x48, 0x20, 0x00, 0x20, 0x80, 0x00, 0x00, 0x04, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00,
    0x45, 0x1D, 0xD7, 0x5A, 0x4F, 0x1C, 0x0E, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

// Works in 64 bits so that no 32-bit count can wrap the sum. Two macros and 10 text bytes give
// 32832 + 33024 + 10 = 65866.
std::uint64_t TotalOf(std::uint64_t macroCount, std::uint64_t textBytes) {
  return kBaseBlockSize + kMacroRecordSize * macroCount + textBytes;
}

}  // namespace

std::uint8_t HeaderChecksum(Bytes header) {
  if (header.size() < kDocHeaderSize) return 0;
  unsigned sum = 0;
  // Stops before byte 31, so the result is the same whether or not the checksum is already stored.
  for (std::size_t i = 0; i < kDocChecksumOffset; ++i) sum += header[i];
  return static_cast<std::uint8_t>(sum & 0xFF);
}

std::optional<DocumentHeader> ReadDocumentHeader(Bytes block) {
  if (block.size() < kDocHeaderSize) return std::nullopt;
  DocumentHeader h;
  h.magic = *GetU16LE(block, kOffMagic);
  h.headerSize = *GetU16LE(block, kOffHeaderSize);
  h.version = *GetU16LE(block, kOffVersion);
  h.word6 = *GetU16LE(block, kOffWord6);
  h.total = *GetU32LE(block, kOffTotal);
  h.textSlots = *GetU16LE(block, kOffTextSlots);
  h.macroCount = *GetU16LE(block, kOffMacroCount);
  h.textBytes = *GetU32LE(block, kOffTextBytes);
  h.flag = *GetU8(block, kDocFlagOffset);
  h.checksum = *GetU8(block, kDocChecksumOffset);
  return h;
}

bool InitHeader(MutableBytes block, std::uint16_t macroCount, std::uint32_t textBytes, std::uint8_t flag) {
  if (block.size() < kDocHeaderSize) return false;
  const std::uint64_t total = TotalOf(macroCount, textBytes);
  // Tested before the first write, so a refused call leaves the block as it was.
  if (total > 0xFFFFFFFFull) return false;
  // Bytes 20..29 get no value below; old contents there would otherwise stay and enter the
  // checksum.
  std::fill_n(block.begin(), kDocHeaderSize, std::uint8_t{0});
  PutU16LE(block, kOffMagic, kDocMagic);
  PutU16LE(block, kOffHeaderSize, static_cast<std::uint16_t>(kDocHeaderSize));
  PutU16LE(block, kOffVersion, kDocVersion);
  PutU16LE(block, kOffWord6, kDocWord6);
  PutU32LE(block, kOffTotal, static_cast<std::uint32_t>(total));
  PutU16LE(block, kOffTextSlots, kTextSlotCount);
  PutU16LE(block, kOffMacroCount, macroCount);
  PutU32LE(block, kOffTextBytes, textBytes);
  PutU8(block, kDocFlagOffset, flag);
  // Must come last, because the sum covers the fields above, the flag in byte 30 included.
  PutU8(block, kDocChecksumOffset, HeaderChecksum(block));
  return true;
}

bool IsValidDocumentHeader(Bytes block) {
  const auto h = ReadDocumentHeader(block);
  return h && h->magic == kDocMagic && h->headerSize == kDocHeaderSize && h->version == kDocVersion &&
         h->word6 == kDocWord6 && h->total >= kBaseBlockSize && h->textSlots == kTextSlotCount &&
         h->macroCount <= kMaxMacros && h->flag <= 1 && h->total == TotalOf(h->macroCount, h->textBytes) &&
         h->checksum == HeaderChecksum(block);
}

std::unique_ptr<BaseBlock> NewBaseBlock() {
  auto block = std::make_unique<BaseBlock>();
  InitHeader(block->header, 0, 0, 0);
  block->descriptor = kNewDescriptor;
  for (std::size_t n = 0; n < kGKeyEntryCount; ++n) {
    // The block starts zeroed, so only these entries of table 0 need a value.
    block->entries[GlobalEntryNumber(0, GKeyIndex(n))].extra = GKeyIdentifier(n);
  }
  return block;
}

Document NewDocumentValue() {
  Document d;
  d.base = NewBaseBlock();
  return d;
}

std::uint32_t TextSlotSize(const TextSlot& slot) {
  // "abc" takes (3 + 1) x 2 = 8 bytes. A slot holding an empty string still takes 2 for its
  // terminator, unlike an empty slot.
  return slot ? static_cast<std::uint32_t>((slot->size() + 1) * 2) : 0;
}

std::uint64_t TextTotal(const Document& document) {
  // The 64-bit start value sets the type of the running sum. Slots count whatever the type of
  // their entry.
  return std::accumulate(document.texts.begin(), document.texts.end(), std::uint64_t{0},
                         [](std::uint64_t sum, const TextSlot& s) { return sum + TextSlotSize(s); });
}

void ClearTexts(Document& document) {
  for (auto& slot : document.texts) slot.reset();
}

void FreeMacros(Document& document) { document.macros.clear(); }

void FreeBaseBlock(Document& document) { document.base.reset(); }

}  // namespace tarvolin
