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
inline constexpr int DEV_NO_REPLY = 0;       // not connected (nothing sent), or four unanswered attempts
inline constexpr int DEV_WRITE_FAILED = -1;  // the output report was not taken within 1000 ms
inline constexpr int DEV_STATUS_FF = -102;
inline constexpr int DEV_STATUS_FE = -103;
inline constexpr int DEV_BAD_PAGE = -201;    // key-map page not 0..2; nothing sent
// A length, offset or bank that the frame's fields cannot carry (a parameter or bank
// transfer above 56 bytes, an address beyond 16 bits); nothing sent.
inline constexpr int DEV_BAD_ARGUMENT = -202;
// Another program held the keyboard lock for the whole wait; nothing sent.
// DeviceLink::BusyReason names that program.
inline constexpr int DEV_BUSY = -301;

// The code's name ("DEV_STATUS_FE"), or "DEV_UNKNOWN" for a value that is none of
// them; for messages and logs.
const char* DevResultName(int code);

inline constexpr std::size_t kFrameSize = 64;
inline constexpr std::size_t kFrameDataSize = 56;
inline constexpr std::size_t kInfoSize = 48;
inline constexpr std::size_t kKeyPageSize = 512;
inline constexpr std::uint8_t kReportId = 4;

// Command codes (byte 3 of the request).
inline constexpr std::uint8_t kCmdBegin = 1;
inline constexpr std::uint8_t kCmdEnd = 2;
inline constexpr std::uint8_t kCmdReadInfo = 3;
inline constexpr std::uint8_t kCmdWriteInfo = 4;
inline constexpr std::uint8_t kCmdReadParams = 5;
inline constexpr std::uint8_t kCmdWriteParams = 6;
inline constexpr std::uint8_t kCmdReadKeyPage = 7;
inline constexpr std::uint8_t kCmdWriteKeyPage = 8;
inline constexpr std::uint8_t kCmdReadMacroArea = 9;
inline constexpr std::uint8_t kCmdWriteMacroArea = 10;
inline constexpr std::uint8_t kCmdControl11 = 11;  // no name; not used by any feature
inline constexpr std::uint8_t kCmdControl12 = 12;  // no name; paused like kCmdEnd
inline constexpr std::uint8_t kCmdTest = 13;
inline constexpr std::uint8_t kCmdControl14 = 14;  // no name; not used by any feature
inline constexpr std::uint8_t kCmdReadDefaultKeyPage = 15;
inline constexpr std::uint8_t kCmdReadBank = 16;
inline constexpr std::uint8_t kCmdWriteBank = 17;
inline constexpr std::uint8_t kCmdEnterBoot = 0xEE;

// Exchange timing.
inline constexpr int kExchangeAttempts = 4;
inline constexpr int kWriteTimeoutMs = 1000;
inline constexpr int kReadTimeoutMs = 300;
inline constexpr int kEndPauseMs = 10;  // DevEnd and command 12 wait this long before sending

// Request and reply: copies request into a 64-byte frame (cut or zero-filled),
// writes it, reads one reply into `reply`. *bytesRead gets the last read's count
// (0 before any read). Input reports left over from an earlier, late answer are
// drained before each write, so a reply always belongs to its own request.
int DevExchange(DeviceLink& link, Bytes request, MutableBytes reply, int* bytesRead);
// One write, no reply: 1 when the write completed, else 0.
int DevSend(DeviceLink& link, Bytes frame);

// Control frames (length 0, offset 0), status only. DevControl sends any of them;
// codes 2 and 12 pause 10 ms first.
int DevControl(DeviceLink& link, std::uint8_t command);
int DevBegin(DeviceLink& link);
int DevEnd(DeviceLink& link);
int DevTest(DeviceLink& link);
int DevReadInfo(DeviceLink& link, std::span<std::uint8_t, kInfoSize> dst);
int DevWriteInfo(DeviceLink& link, std::span<const std::uint8_t, kInfoSize> src);
// Copies all 56 reply data bytes to dst; callers use the first `length` (0..56).
int DevReadParams(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                  std::uint16_t offset);
// Sends src.size() (at most 56) bytes at offset.
int DevWriteParams(DeviceLink& link, Bytes src, std::uint16_t offset);
int DevReadKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst, int page);
int DevWriteKeyPage(DeviceLink& link, std::span<const std::uint8_t, kKeyPageSize> src, int page);
int DevReadDefaultKeyPage(DeviceLink& link, std::span<std::uint8_t, kKeyPageSize> dst);
// Byte streams from offset 0; at most 65536 bytes (the offset field is 16 bits).
int DevReadMacroArea(DeviceLink& link, MutableBytes dst);
int DevWriteMacroArea(DeviceLink& link, Bytes src);
// Bank transfers: the offset field is bank * 256 + offset. Writers pass
// SelectedProfile as the bank.
int DevReadBank(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                int offset, int bank);
int DevWriteBank(DeviceLink& link, Bytes src, int offset, int bank);
// Boot loader hand-over: a frame with no checksum, written once, never answered.
// 1 when the write completed, else 0.
int DevEnterBoot(DeviceLink& link);

}  // namespace tarvolin
