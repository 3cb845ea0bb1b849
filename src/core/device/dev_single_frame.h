#pragma once
// The single-frame rule every command follows: build the frame, exchange it,
// turn the status byte into a result, copy the reply data out.
#include <cstdint>

#include "core/common/le_bytes.h"

namespace tarvolin {

class DeviceLink;

// Sends command/length/offset/data (data at most 56 bytes) and, on DEV_OK, copies
// the first out.size() (at most 56) bytes of reply data to out. A reply shorter
// than a whole frame carries no trustworthy status and counts as no reply.
int DevSingleFrame(DeviceLink& link, std::uint8_t command, std::uint8_t length,
                   std::uint16_t offset, Bytes data, MutableBytes out);

}  // namespace tarvolin
