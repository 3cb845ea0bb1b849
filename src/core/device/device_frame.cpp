/*
 * Builds the request frames and sorts reply status bytes into result codes. A frame starts zeroed,
 * so fields and data bytes that are not set go out as 0.
 */
#include "core/device/device_frame.h"

#include <algorithm>

namespace tarvolin {

std::uint16_t FrameChecksum(Bytes frame) {
  std::uint32_t sum = 0;
  for (std::size_t i = kChecksumFirstByte; i < frame.size() && i < kFrameSize; ++i) sum += frame[i];
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

DeviceFrame MakeDeviceFrame(std::uint8_t command, std::uint8_t length, std::uint16_t offset,
                            Bytes data) {
  DeviceFrame f;
  MutableBytes b(f.bytes);
  PutU8(b, kFrameReportIdOffset, kReportId);
  PutU8(b, kFrameCommandOffset, command);
  PutU8(b, kFrameLengthOffset, length);
  PutU16LE(b, kFrameAddressOffset, offset);
  const std::size_t n = std::min(data.size(), kFrameDataSize);
  std::copy_n(data.begin(), n, b.begin() + kFrameDataOffset);
  // Comes last, since the sum takes in every byte from 3 on. Command 3 with length 48, offset 0
  // and no data sums to 51, stored as 33 00 in hex.
  PutU16LE(b, kFrameChecksumOffset, FrameChecksum(b));
  return f;
}

DeviceFrame MakeBootFrame() {
  DeviceFrame f;
  MutableBytes b(f.bytes);
  PutU8(b, kFrameReportIdOffset, kReportId);
  PutU8(b, kFrameCommandOffset, kCmdEnterBoot);
  PutU8(b, kFrameLengthOffset, kCmdEnterBoot);
  return f;
}

int ReplyStatusResult(std::uint8_t status) {
  if (status == kReplyStatusFF) return DEV_STATUS_FF;
  if (status == kReplyStatusFE) return DEV_STATUS_FE;
  return DEV_OK;
}

}  // namespace tarvolin
