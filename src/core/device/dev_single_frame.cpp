/*
 * Runs one command from request to result, leaving locking, retries and timing to DevExchange.
 * `out` is written only after the exchange, the reply's length and its status have passed.
 */
#include "core/device/dev_single_frame.h"

#include <algorithm>
#include <array>

#include "core/device/device_frame.h"

namespace tarvolin {

int DevSingleFrame(DeviceLink& link, std::uint8_t command, std::uint8_t length,
                   std::uint16_t offset, Bytes data, MutableBytes out) {
  const DeviceFrame frame = MakeDeviceFrame(command, length, offset, data);
  std::array<std::uint8_t, kFrameSize> reply{};
  int bytesRead = 0;
  const int rc = DevExchange(link, frame.bytes, reply, &bytesRead);
  if (rc != DEV_OK) return rc;
  // The buffer starts zeroed, so a reply cut before byte 7 would otherwise read as status 0, a
  // success.
  if (bytesRead < static_cast<int>(kFrameSize)) return DEV_NO_REPLY;
  const int status = ReplyStatusResult(reply[kReplyStatusOffset]);
  if (status != DEV_OK) return status;
  const std::size_t n = std::min(out.size(), kFrameDataSize);
  std::copy_n(reply.begin() + kReplyDataOffset, n, out.begin());
  return DEV_OK;
}

}  // namespace tarvolin
