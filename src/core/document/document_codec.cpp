// The file form of the document, built and read field by field.
#include <algorithm>
#include <new>

#include "core/document/document_file.h"

namespace tarvolin {

namespace {

std::size_t EntryOffset(std::size_t globalEntry) {
  return kDocKeyTablesOffset + globalEntry * kKeyAssignmentSize;
}

std::size_t MacroOffset(std::size_t position) { return kBaseBlockSize + position * kMacroRecordSize; }

// The text at `offset` (rounded down to even) of the string area, up to its
// terminator or the end of the area; nothing for an offset outside the area.
std::u16string TextAt(Bytes area, std::uint32_t offset) {
  std::u16string text;
  for (std::size_t at = offset & ~std::uint32_t{1}; Fits(area.size(), at, 2); at += 2) {
    const std::uint16_t unit = *GetU16LE(area, at);
    if (unit == 0) break;
    text.push_back(static_cast<char16_t>(unit));
  }
  return text;
}

int Encode(const Document& document, std::vector<std::uint8_t>& out) {
  if (!document.base || !IsValidMacroList(document.macros)) return 0;
  const std::uint64_t textTotal = TextTotal(document);
  if (textTotal > kMaxDocTextBytes) return 0;
  const auto textBytes = static_cast<std::uint32_t>(textTotal);
  const auto macroCount = static_cast<std::uint16_t>(document.macros.size());
  const std::size_t areaOffset = MacroOffset(macroCount);

  std::vector<std::uint8_t> bytes(areaOffset + textBytes, 0);
  const MutableBytes all(bytes);
  if (!InitHeader(all, macroCount, textBytes, 0)) return 0;
  std::copy(document.base->descriptor.begin(), document.base->descriptor.end(),
            bytes.begin() + kDocDescriptorOffset);

  // Pack the texts of type 3 and 6 entries in slot order; each entry's value
  // becomes its text's offset. Texts of other entries keep their share zero.
  const auto area = all.subspan(areaOffset);
  std::uint64_t running = 0;
  for (std::size_t i = 0; i < kTextSlotCount; ++i) {
    KeyAssignment entry = document.base->entries[i];
    const TextSlot& slot = document.texts[i];
    const std::uint32_t size = TextSlotSize(slot);
    if (size != 0 && running + size <= textTotal && CarriesText(entry.type)) {
      const std::size_t at = static_cast<std::size_t>(running) & ~std::size_t{1};
      for (std::size_t c = 0; c < slot->size(); ++c) PutU16LE(area, at + 2 * c, slot->at(c));
      entry.value = static_cast<std::uint32_t>(running);
      running += size;
    }
    WriteKeyAssignment(all.subspan(EntryOffset(i)), entry);
  }

  for (std::size_t m = 0; m < macroCount; ++m) {
    if (!EncodeMacroRecord(document.macros[m], all.subspan(MacroOffset(m), kMacroRecordSize))) return 0;
  }
  out = std::move(bytes);
  return 1;
}

int Decode(Bytes data, Document& out) {
  if (data.size() < kBaseBlockSize || !IsValidDocumentHeader(data)) return 0;
  const DocumentHeader header = *ReadDocumentHeader(data);
  if (data.size() < header.total) return 0;

  Document document;
  document.base = std::make_unique<BaseBlock>();
  BaseBlock& base = *document.base;
  std::copy_n(data.begin(), kDocHeaderSize, base.header.begin());
  std::copy_n(data.begin() + kDocDescriptorOffset, kDocDescriptorSize, base.descriptor.begin());
  for (std::size_t i = 0; i < kTextSlotCount; ++i) base.entries[i] = *ReadKeyAssignment(data.subspan(EntryOffset(i)));

  document.macros.reserve(header.macroCount);
  for (std::size_t m = 0; m < header.macroCount; ++m) {
    auto record = DecodeMacroRecord(data.subspan(MacroOffset(m), kMacroRecordSize));
    if (!record) return 0;
    document.macros.push_back(std::move(*record));
  }

  // The characters of all texts together cannot exceed the string area: entries
  // pointing at the same text must not multiply memory.
  const Bytes area = data.subspan(MacroOffset(header.macroCount), header.textBytes);
  std::uint64_t loadedBytes = 0;
  for (std::size_t i = 0; i < kTextSlotCount; ++i) {
    KeyAssignment& entry = base.entries[i];
    if (!CarriesText(entry.type)) continue;
    document.texts[i] = TextAt(area, entry.value);
    loadedBytes += 2 * document.texts[i]->size();
    if (loadedBytes > area.size()) return 0;
    entry.value = 0;
  }
  out = std::move(document);
  return 1;
}

}  // namespace

int EncodeDocument(const Document& document, std::vector<std::uint8_t>& out) {
  try {
    return Encode(document, out);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int DecodeDocument(Bytes data, Document& out) {
  try {
    return Decode(data, out);
  } catch (const std::bad_alloc&) {
    return kDocCheckNoMemory;
  }
}

}  // namespace tarvolin
