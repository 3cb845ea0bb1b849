// The single-frame commands: control frames, the information block, the
// parameter area, the profile banks and the boot hand-over.
#include <algorithm>
#include <array>
#include <chrono>
#include <thread>

#include "core/device/dev_single_frame.h"
#include "core/device/device_frame.h"
#include "core/device/device_link.h"

namespace tarvolin {

namespace {

constexpr int kBankSize = 256;
constexpr int kMaxAddress = 0xFFFF;

// DevControl lets only these commands through, because it sends them without data or length; a
// command that needs either is refused before anything goes out.
bool IsControlCommand(std::uint8_t command) {
  switch (command) {
    case kCmdBegin:
    case kCmdEnd:
    case kCmdControl11:
    case kCmdControl12:
    case kCmdTest:
    case kCmdControl14:
      return true;
    default:
      return false;
  }
}

// Zero is allowed. The upper bound of 56 matches the frame's data field and keeps the later casts
// to uint8_t exact.
bool ValidLength(int length) { return length >= 0 && length <= static_cast<int>(kFrameDataSize); }

// bank x 256 + offset, or -1 when it does not fit the 16-bit offset field.
int BankAddress(int offset, int bank) {
  // Bounding bank first keeps the product at 65280 or less (0xFFFF / 256 = 255). Bank 2 with
  // offset 16 gives 528; bank 255 with offset 255 gives 65535, the last address, and offset 256
  // there gives -1. An offset above 255 is accepted and runs on into the next bank.
  if (offset < 0 || bank < 0 || bank > kMaxAddress / kBankSize) return -1;
  const int address = bank * kBankSize + offset;
  return address <= kMaxAddress ? address : -1;
}

}  // namespace

int DevControl(DeviceLink& link, std::uint8_t command) {
  if (!IsControlCommand(command)) return DEV_BAD_ARGUMENT;
  // Tested before the pause, so that a call without a keyboard returns at once instead of sleeping
  // first.
  if (!link.Connected()) return DEV_NO_REPLY;
  if (command == kCmdEnd || command == kCmdControl12) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kEndPauseMs));
  }
  // The reply's data is dropped, but its status still counts: a 0xFF there comes back as
  // DEV_STATUS_FF.
  return DevSingleFrame(link, command, 0, 0, {}, {});
}

int DevBegin(DeviceLink& link) { return DevControl(link, kCmdBegin); }
int DevEnd(DeviceLink& link) { return DevControl(link, kCmdEnd); }
int DevTest(DeviceLink& link) { return DevControl(link, kCmdTest); }

int DevReadInfo(DeviceLink& link, std::span<std::uint8_t, kInfoSize> dst) {
  return DevSingleFrame(link, kCmdReadInfo, kInfoSize, 0, {}, dst);
}

int DevWriteInfo(DeviceLink& link, std::span<const std::uint8_t, kInfoSize> src) {
  return DevSingleFrame(link, kCmdWriteInfo, kInfoSize, 0, src, {});
}

// `length` only tells the keyboard how much is wanted. On success all 56 data bytes of the reply
// are copied, so use just the first `length` of them.
int DevReadParams(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                  std::uint16_t offset) {
  if (!ValidLength(length)) return DEV_BAD_ARGUMENT;
  return DevSingleFrame(link, kCmdReadParams, static_cast<std::uint8_t>(length), offset, {}, dst);
}

int DevWriteParams(DeviceLink& link, Bytes src, std::uint16_t offset) {
  // Refused here because MakeDeviceFrame would silently cut longer data to 56 bytes.
  if (src.size() > kFrameDataSize) return DEV_BAD_ARGUMENT;
  return DevSingleFrame(link, kCmdWriteParams, static_cast<std::uint8_t>(src.size()), offset, src,
                        {});
}

int DevReadBank(DeviceLink& link, std::span<std::uint8_t, kFrameDataSize> dst, int length,
                int offset, int bank) {
  const int address = BankAddress(offset, bank);
  if (!ValidLength(length) || address < 0) return DEV_BAD_ARGUMENT;
  return DevSingleFrame(link, kCmdReadBank, static_cast<std::uint8_t>(length),
                        static_cast<std::uint16_t>(address), {}, dst);
}

int DevWriteBank(DeviceLink& link, Bytes src, int offset, int bank) {
  const int address = BankAddress(offset, bank);
  if (src.size() > kFrameDataSize || address < 0) return DEV_BAD_ARGUMENT;
  return DevSingleFrame(link, kCmdWriteBank, static_cast<std::uint8_t>(src.size()),
                        static_cast<std::uint16_t>(address), src, {});
}

// Passes on DevSend's result, 1 when the frame was written and 0 when not, which is no DEV_ code.
int DevEnterBoot(DeviceLink& link) { return DevSend(link, MakeBootFrame().bytes); }

}  // namespace tarvolin
