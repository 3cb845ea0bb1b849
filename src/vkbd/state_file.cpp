/*
 * Turns a FirmwareMemory into one flat byte image and back, and moves that image to and from disk.
 * EncodeState appends the memory blocks behind a header and closes with a checksum; DecodeState
 * checks the image before it copies the blocks out in the same order. The order of the Append and
 * Take calls is the format: a block added or moved on one side needs the same on the other, and
 * kFixedBody must count it.
 */
#include "vkbd/state_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/platform/atomic_file.h"

namespace tarvolin::vkbd {

namespace {

constexpr char kMagic[] = "TVKSTATE";
constexpr std::size_t kMagicSize = 8;
constexpr std::size_t kVersionOffset = 8;
constexpr std::size_t kParamSizeOffset = 10;
constexpr std::size_t kMacroSizeOffset = 12;
constexpr std::size_t kHeaderSize = 16;
// 48 + 256 + 768 + 1536 + 512 = 3120 bytes, so the macro area starts at 3136 and the smallest
// image DecodeState accepts, without macros or flags, has 3140 bytes.
constexpr std::size_t kFixedBody = kInfoSize + kParamAreaSize + kHardwareProfiles * kBankSize +
                                   kHardwareProfiles * kKeyPageSize + kKeyPageSize;
constexpr std::size_t kFlagsSize = 4;
constexpr std::uint32_t kFlagBootLoader = 0x1;
constexpr std::size_t kCrcSize = 4;
// The largest macro area byte 11 can describe, plus everything else.
constexpr std::size_t kMaxImage = kHeaderSize + kFixedBody + 255 * kMacroUnitBytes + kFlagsSize + kCrcSize;

std::uint32_t Crc32(Bytes bytes) {
  return static_cast<std::uint32_t>(
      crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

void Append(std::vector<std::uint8_t>& out, Bytes bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Copies the next dst.size() bytes of image from pos; the caller checked the size.
void Take(Bytes image, std::size_t& pos, MutableBytes dst) {
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(pos), dst.size(), dst.begin());
  pos += dst.size();
}

// Gives false so that a bool function can end with return Fail(...). error may be null, and then
// the message is dropped.
bool Fail(std::string* error, const std::string& message) {
  if (error) *error = message;
  return false;
}

}  // namespace

std::vector<std::uint8_t> EncodeState(const FirmwareMemory& memory) {
  const std::uint32_t flags = memory.bootLoader ? kFlagBootLoader : 0;
  // The header exists as zero bytes from the start because the Put calls write at offsets into
  // bytes already there.
  std::vector<std::uint8_t> out(kHeaderSize, 0);
  out.reserve(kHeaderSize + kFixedBody + memory.macroArea.size() + kFlagsSize + kCrcSize);
  std::memcpy(out.data(), kMagic, kMagicSize);
  PutU16LE(out, kVersionOffset, static_cast<std::uint16_t>(flags ? kStateFileVersionFlags : kStateFileVersion));
  PutU16LE(out, kParamSizeOffset, static_cast<std::uint16_t>(kParamAreaSize));
  PutU32LE(out, kMacroSizeOffset, static_cast<std::uint32_t>(memory.macroArea.size()));
  Append(out, memory.info);
  Append(out, memory.params);
  for (const auto& bank : memory.banks) Append(out, bank);
  for (const auto& page : memory.pages) Append(out, page);
  Append(out, memory.defaultPage);
  Append(out, memory.macroArea);
  if (flags) {
    out.resize(out.size() + kFlagsSize);
    PutU32LE(out, out.size() - kFlagsSize, flags);
  }
  // Computed before the vector grows by the checksum's own bytes, so it covers exactly what
  // DecodeState hashes.
  const std::uint32_t crc = Crc32(out);
  out.resize(out.size() + kCrcSize);
  PutU32LE(out, out.size() - kCrcSize, crc);
  return out;
}

std::optional<FirmwareMemory> DecodeState(Bytes image, std::string* error) {
  // Must come first: the magic comparison and the dereferenced Get results below rely on a
  // complete header being there.
  if (image.size() < kHeaderSize + kFixedBody + kCrcSize || image.size() > kMaxImage) {
    Fail(error, "not a virtual keyboard state file (wrong size)");
    return std::nullopt;
  }
  if (std::memcmp(image.data(), kMagic, kMagicSize) != 0) {
    Fail(error, "not a virtual keyboard state file (bad magic)");
    return std::nullopt;
  }
  const std::uint16_t version = *GetU16LE(image, kVersionOffset);
  if (version != kStateFileVersion && version != kStateFileVersionFlags) {
    Fail(error, "unsupported state file version " + std::to_string(version));
    return std::nullopt;
  }
  const std::size_t flagsSize = version == kStateFileVersionFlags ? kFlagsSize : 0;
  const std::uint32_t macroSize = *GetU32LE(image, kMacroSizeOffset);
  // Ties macroSize, read from the file, to the real length, which is already capped at kMaxImage,
  // before it sizes the macro area. With 128 macro bytes a version 1 image must have 16 + 3120 +
  // 128 + 0 + 4 = 3268 bytes, a version 2 image 3272.
  if (*GetU16LE(image, kParamSizeOffset) != kParamAreaSize ||
      image.size() != kHeaderSize + kFixedBody + std::size_t{macroSize} + flagsSize + kCrcSize) {
    Fail(error, "state file is truncated or its sizes do not agree");
    return std::nullopt;
  }
  const std::size_t crcAt = image.size() - kCrcSize;
  if (*GetU32LE(image, crcAt) != Crc32(image.first(crcAt))) {
    Fail(error, "state file is damaged (checksum mismatch)");
    return std::nullopt;
  }
  FirmwareMemory m;
  std::size_t pos = kHeaderSize;
  Take(image, pos, m.info);
  Take(image, pos, m.params);
  for (auto& bank : m.banks) Take(image, pos, bank);
  for (auto& page : m.pages) Take(image, pos, page);
  Take(image, pos, m.defaultPage);
  m.macroArea.resize(macroSize);
  Take(image, pos, m.macroArea);
  if (flagsSize) {
    const std::uint32_t flags = *GetU32LE(image, pos);
    // Refuses bits it has no meaning for instead of dropping them: flags 3 leaves 2 after the mask
    // and fails, while 0 is accepted.
    if ((flags & ~kFlagBootLoader) != 0) {
      Fail(error, "state file has unknown state flags");
      return std::nullopt;
    }
    m.bootLoader = (flags & kFlagBootLoader) != 0;
  }
  std::string why;
  // A matching checksum says nothing about whether the values in the blocks fit together; that is
  // asked here.
  if (!CheckMemory(m, &why)) {
    Fail(error, "state file is inconsistent: " + why);
    return std::nullopt;
  }
  return m;
}

bool SaveStateFile(const std::string& path, const FirmwareMemory& memory, std::string* error) {
  const std::vector<std::uint8_t> image = EncodeState(memory);
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!WriteFileAtomically(path, bytes)) {
    return Fail(error, "cannot write state file " + path);
  }
  return true;
}

std::optional<FirmwareMemory> LoadStateFile(const std::string& path, std::string* error) {
  const std::optional<std::string> text = ReadWholeFile(path, kMaxImage);
  if (!text) {
    Fail(error, "cannot read state file " + path + " (missing, unreadable or too large)");
    return std::nullopt;
  }
  const Bytes image(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
  std::string why;
  // Collected in a local string so that the path can be put in front of the reason.
  auto memory = DecodeState(image, &why);
  if (!memory) Fail(error, path + ": " + why);
  return memory;
}

}  // namespace tarvolin::vkbd
