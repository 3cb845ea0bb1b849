#pragma once
// A framed write of the lighting model: DevBegin, the listed writes, DevEnd. Every
// command is sent even when an earlier one failed, as the keyboard expects each
// begin to be closed; the result is DEV_OK or the first failing result code.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "core/common/le_bytes.h"
#include "core/device/protocol.h"

namespace tarvolin {

struct AreaWrite {
  std::uint16_t offset;  // parameter-area offset, or bank offset 0..255
  Bytes data;            // at most 56 bytes
};

int FramedParamsWrite(DeviceLink& link, std::span<const AreaWrite> writes);
int FramedBankWrite(DeviceLink& link, int bank, std::span<const AreaWrite> writes);
inline int FramedParamsWrite(DeviceLink& link, std::initializer_list<AreaWrite> writes) {
  return FramedParamsWrite(link, std::span<const AreaWrite>(writes.begin(), writes.size()));
}
inline int FramedBankWrite(DeviceLink& link, int bank, std::initializer_list<AreaWrite> writes) {
  return FramedBankWrite(link, bank, std::span<const AreaWrite>(writes.begin(), writes.size()));
}

// Keeps the first failing result of a sequence of commands.
constexpr int FirstFailure(int sofar, int next) { return sofar == DEV_OK ? next : sofar; }

}  // namespace tarvolin
