#pragma once
// The 64-byte request frame of report 4 and its reply, field by field.
//
// request: 0 report id (4) | 1-2 checksum LE | 3 command | 4 data length |
//          5-6 offset LE | 7 always 0 | 8-63 data
// reply:   0-6 not examined | 7 status (0xFF, 0xFE errors) | 8-63 data
#include <array>
#include <cstdint>

#include "core/common/le_bytes.h"
#include "core/device/protocol.h"

namespace tarvolin {

inline constexpr std::size_t kFrameReportIdOffset = 0;
inline constexpr std::size_t kFrameChecksumOffset = 1;
inline constexpr std::size_t kFrameCommandOffset = 3;
inline constexpr std::size_t kFrameLengthOffset = 4;
inline constexpr std::size_t kFrameAddressOffset = 5;
inline constexpr std::size_t kFrameDataOffset = 8;
// The checksum covers bytes 3..63 exactly as sent.
inline constexpr std::size_t kChecksumFirstByte = kFrameCommandOffset;

inline constexpr std::size_t kReplyStatusOffset = 7;
inline constexpr std::size_t kReplyDataOffset = 8;
inline constexpr std::uint8_t kReplyStatusFF = 0xFF;
inline constexpr std::uint8_t kReplyStatusFE = 0xFE;

struct DeviceFrame {
  std::array<std::uint8_t, kFrameSize> bytes{};
};

// Low 16 bits of the sum of bytes 3..63 (of as many as the span holds).
std::uint16_t FrameChecksum(Bytes frame);

// A zeroed frame with report id 4, command, length, 16-bit offset, the data (at
// most the first 56 bytes of `data`) and its checksum.
DeviceFrame MakeDeviceFrame(std::uint8_t command, std::uint8_t length, std::uint16_t offset,
                            Bytes data);

// The boot hand-over: report id 4, bytes 3 and 4 = 0xEE, no checksum.
DeviceFrame MakeBootFrame();

// The result code a reply's status byte stands for: DEV_STATUS_FF, DEV_STATUS_FE,
// or DEV_OK for every other value.
int ReplyStatusResult(std::uint8_t status);

}  // namespace tarvolin
