#pragma once
// The keyboard's firmware as the command protocol of report 4 sees it: it takes one
// 64-byte request frame and answers with one 64-byte reply (or, in the boot loader
// and for the boot command, with nothing). Thread-safe; usable in-process.
//
// Reply layout: byte 0 report id 4, bytes 1-2 checksum of bytes 3..63 (the request
// rule), bytes 3-6 the request's command, length and offset, byte 7 status, bytes
// 8..63 data. Status kStatusOk on success. A frame that is malformed (report id not
// 4, checksum wrong, length above 56, unknown command) is answered with 0xFF; one
// whose address or value lies outside its area (offset + length past the end, page
// or bank 3 and above, active profile above 2) with 0xFE. A refused frame changes
// nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "core/common/le_bytes.h"
#include "core/device/device_frame.h"
#include "vkbd/firmware_memory.h"

namespace tarvolin::vkbd {

inline constexpr std::uint8_t kStatusOk = 0x01;
inline constexpr std::uint8_t kStatusBadFrame = kReplyStatusFF;
inline constexpr std::uint8_t kStatusBadAddress = kReplyStatusFE;

using Report = std::array<std::uint8_t, kFrameSize>;

// The reply the firmware gives a frame it refuses: header echoed, no data.
Report StatusReply(Bytes frame, std::uint8_t status);

struct FrameOutcome {
  std::optional<Report> reply;  // none in the boot loader and for the boot command
  bool changed = false;         // memory bytes changed
};

class FirmwareModel {
 public:
  // memory must satisfy CheckMemory.
  explicit FirmwareModel(FirmwareMemory memory);
  FirmwareModel(const FirmwareModel&) = delete;
  FirmwareModel& operator=(const FirmwareModel&) = delete;

  FrameOutcome HandleFrame(Bytes frame);

  // Power lost and regained (unplug and plug): leaves the boot loader and ends any
  // begin/end session. Memory is kept. True when it left the boot loader (a change
  // to save).
  bool PowerCycle();
  bool InBootLoader() const;
  // Between a begin (1) and an end (2) command.
  bool InSession() const;

  FirmwareMemory Snapshot() const;
  // Changes memory as the keyboard itself would (its own lighting keys, for one).
  // The edit is undone and false returned when it breaks CheckMemory.
  bool Edit(const std::function<void(FirmwareMemory&)>& edit);

 private:
  std::uint8_t Execute(std::uint8_t command, std::size_t length, std::size_t offset, Bytes data,
                       MutableBytes replyData, bool& changed);

  mutable std::mutex mutex_;
  FirmwareMemory memory_;
  bool session_ = false;
};

}  // namespace tarvolin::vkbd
