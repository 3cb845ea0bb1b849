#pragma once
// The command protocol of report 4: one 64-byte request frame, one 64-byte reply.
// Every keyboard operation of the application goes through these functions; nothing
// above this layer builds frames.
#include <cstdint>
#include <span>

#include "core/common/le_bytes.h"

namespace tarvolin {

class DeviceLink;

// Result codes. Callers test for DEV_OK and treat every other value as failure.
inline constexpr int DEV_OK = 1;
inline constexpr int DEV_NO_REPLY = 0;
inline constexpr int DEV_WRITE_FAILED = -1;
inline constexpr int DEV_STATUS_FF = -102;
inline constexpr int DEV_STATUS_FE = -103;
inline constexpr int DEV_BAD_PAGE = -201;

inline constexpr std::size_t kFrameSize = 64;
inline constexpr std::size_t kFrameDataSize = 56;
inline constexpr std::size_t kInfoSize = 48;
inline constexpr std::size_t kKeyPageSize = 512;
inline constexpr std::uint8_t kReportId = 4;

// Request and reply: copies request into a 64-byte frame (cut or zero-filled),
// writes it, reads one reply into `reply`. *bytesRead gets the last read's count.
int DevExchange(DeviceLink& link, Bytes request, MutableBytes reply, int* bytesRead);
// One write, no reply: 1 when the write completed, else 0.
int DevSend(DeviceLink& link, Bytes frame);

int DevBegin(DeviceLink& link);
int DevEnd(DeviceLink& link);
int DevTest(DeviceLink& link);
int DevReadInfo(DeviceLink& link, std::span<std::uint8_t, kInfoSize> dst);
int DevWriteInfo(DeviceLink& link, std::span<const std::uint8_t, kInfoSize> src);
// Copies all 56 reply data bytes to dst; callers use the first `length`.
int DevReadParams(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                  std::uint16_t offset);
// Sends src.size() (at most 56) bytes at offset.
int DevWriteParams(DeviceLink& link, Bytes src, std::uint16_t offset);
int DevReadKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst, int page);
int DevWriteKeyPage(DeviceLink& link, std::span<const std::uint8_t, kKeyPageSize> src, int page);
int DevReadDefaultKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst);
int DevReadMacroArea(DeviceLink& link, MutableBytes dst);
int DevWriteMacroArea(DeviceLink& link, Bytes src);
// Bank transfers: the offset field is bank * 256 + offset. Writers pass
// SelectedProfile as the bank.
int DevReadBank(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                int offset, int bank);
int DevWriteBank(DeviceLink& link, Bytes src, int offset, int bank);
// Boot loader hand-over: a frame with no checksum, written once, never answered.
int DevEnterBoot(DeviceLink& link);

}  // namespace tarvolin
