// Multi-frame transfers: 512-byte key-map pages in ten frames and byte streams of
// the macro area, 56 bytes a frame. The first failing frame ends the transfer;
// frames already sent stay in effect.
#include <algorithm>

#include "core/device/dev_single_frame.h"
#include "core/device/device_link.h"

namespace tarvolin {

namespace {

constexpr int kKeyPageCount = 3;
constexpr std::size_t kMaxAddress = 0xFFFF;

// Walks [0, total) in chunks of 56 (the last one shorter), sending one frame per
// chunk at address base + o; a read copies each chunk's reply data to dst + o.
int ChunkedTransfer(DeviceLink& link, std::uint8_t command, std::size_t base, std::size_t total,
                    Bytes src, MutableBytes dst) {
  for (std::size_t o = 0; o < total; o += kFrameDataSize) {
    const std::size_t len = std::min(kFrameDataSize, total - o);
    const Bytes data = src.empty() ? Bytes() : src.subspan(o, len);
    const MutableBytes out = dst.empty() ? MutableBytes() : dst.subspan(o, len);
    const int rc = DevSingleFrame(link, command, static_cast<std::uint8_t>(len),
                                  static_cast<std::uint16_t>(base + o), data, out);
    if (rc != DEV_OK) return rc;
  }
  return DEV_OK;
}

bool ValidPage(int page) { return static_cast<unsigned>(page) < kKeyPageCount; }

// The last chunk's offset has to fit the 16-bit offset field.
bool StreamFits(std::size_t n) {
  return n == 0 || (n - 1) / kFrameDataSize * kFrameDataSize <= kMaxAddress;
}

}  // namespace

int DevReadKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst, int page) {
  if (!ValidPage(page)) return DEV_BAD_PAGE;
  return ChunkedTransfer(link, kCmdReadKeyPage, static_cast<std::size_t>(page) * kKeyPageSize,
                         kKeyPageSize, {}, dst);
}

int DevWriteKeyPage(DeviceLink& link, std::span<const std::uint8_t, kKeyPageSize> src, int page) {
  if (!ValidPage(page)) return DEV_BAD_PAGE;
  return ChunkedTransfer(link, kCmdWriteKeyPage, static_cast<std::size_t>(page) * kKeyPageSize,
                         kKeyPageSize, src, {});
}

int DevReadDefaultKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst) {
  return ChunkedTransfer(link, kCmdReadDefaultKeyPage, 0, kKeyPageSize, {}, dst);
}

int DevReadMacroArea(DeviceLink& link, MutableBytes dst) {
  if (!StreamFits(dst.size())) return DEV_BAD_ARGUMENT;
  return ChunkedTransfer(link, kCmdReadMacroArea, 0, dst.size(), {}, dst);
}

int DevWriteMacroArea(DeviceLink& link, Bytes src) {
  if (!StreamFits(src.size())) return DEV_BAD_ARGUMENT;
  return ChunkedTransfer(link, kCmdWriteMacroArea, 0, src.size(), src, {});
}

}  // namespace tarvolin
