/*
 * Answers request frames, one at a time, against a memory image held under a mutex. HandleFrame
 * settles first whether a frame gets an answer, then whether it is well formed, and hands it to
 * Execute, which picks the memory area and makes a bounds-checked copy. Read data goes straight
 * into the reply being built, so the checksum is computed last. Execute takes no lock itself and
 * relies on the one HandleFrame holds; the public methods lock for themselves.
 */
#include "vkbd/firmware_model.h"

#include <algorithm>

namespace tarvolin::vkbd {

namespace {

constexpr std::size_t kPageAddressSpan = kKeyPageSize;  // page p starts at p x 512
constexpr std::size_t kBankAddressSpan = kBankSize;     // bank b starts at b x 256

bool InArea(std::size_t areaSize, std::size_t offset, std::size_t length) {
  return Fits(areaSize, offset, length);
}

// The room in out is not checked here. HandleFrame has capped length at 56, exactly what reply
// bytes 8..63 hold.
std::uint8_t ReadArea(Bytes area, std::size_t offset, std::size_t length, MutableBytes out) {
  if (!InArea(area.size(), offset, length)) return kStatusBadAddress;
  std::copy_n(area.begin() + static_cast<std::ptrdiff_t>(offset), length, out.begin());
  return kStatusOk;
}

std::uint8_t WriteArea(MutableBytes area, std::size_t offset, Bytes data, bool& changed) {
  // Has to come before subspan, which is undefined for a range outside the area.
  if (!InArea(area.size(), offset, data.size())) return kStatusBadAddress;
  auto dst = area.subspan(offset, data.size());
  // Writing back the bytes already there succeeds without setting changed, so such a frame gives
  // nothing to save.
  if (!std::equal(data.begin(), data.end(), dst.begin())) {
    std::copy(data.begin(), data.end(), dst.begin());
    changed = true;
  }
  return kStatusOk;
}

}  // namespace

Report StatusReply(Bytes frame, std::uint8_t status) {
  Report reply{};
  reply[0] = kReportId;
  // The second bound is for short frames: one of 5 bytes has bytes 3 and 4 echoed, and reply bytes
  // 5 and 6 stay 0.
  for (std::size_t i = kFrameCommandOffset; i < kReplyStatusOffset && i < frame.size(); ++i) reply[i] = frame[i];
  reply[kReplyStatusOffset] = status;
  PutU16LE(reply, kFrameChecksumOffset, FrameChecksum(reply));
  return reply;
}

FirmwareModel::FirmwareModel(FirmwareMemory memory) : memory_(std::move(memory)) {}

FrameOutcome FirmwareModel::HandleFrame(Bytes frame) {
  std::lock_guard lock(mutex_);
  FrameOutcome outcome;
  // Comes before the format checks, so in the boot loader even a malformed frame gets no reply.
  if (memory_.bootLoader) return outcome;
  // From here on the fixed offsets can be read without further size checks, and the checksum
  // lookup below yields a value.
  if (frame.size() != kFrameSize) {
    outcome.reply = StatusReply(frame, kStatusBadFrame);
    return outcome;
  }
  const std::uint8_t command = frame[kFrameCommandOffset];
  const std::uint8_t length = frame[kFrameLengthOffset];
  // The boot command carries no checksum; once taken, the keyboard runs its boot
  // loader and answers nothing until it is re-plugged.
  if (command == kCmdEnterBoot && frame[0] == kReportId && length == kCmdEnterBoot) {
    memory_.bootLoader = true;
    session_ = false;
    outcome.changed = true;  // saved, so that other programs on the state file see it
    return outcome;
  }
  if (frame[0] != kReportId || GetU16LE(frame, kFrameChecksumOffset) != FrameChecksum(frame) ||
      length > kFrameDataSize) {
    outcome.reply = StatusReply(frame, kStatusBadFrame);
    return outcome;
  }
  const std::size_t offset = *GetU16LE(frame, kFrameAddressOffset);
  Report reply = StatusReply(frame, kStatusOk);
  const std::uint8_t status =
      Execute(command, length, offset, frame.subspan(kFrameDataOffset, length),
              MutableBytes(reply).subspan(kReplyDataOffset), outcome.changed);
  if (status != kStatusOk) {
    // Built afresh, so a refused frame's reply carries the header and status but no data.
    outcome.reply = StatusReply(frame, status);
    outcome.changed = false;
    return outcome;
  }
  // StatusReply computed the checksum while the data bytes were still 0. They are covered by it,
  // so it is computed again.
  PutU16LE(reply, kFrameChecksumOffset, FrameChecksum(reply));
  outcome.reply = reply;
  return outcome;
}

std::uint8_t FirmwareModel::Execute(std::uint8_t command, std::size_t length, std::size_t offset,
                                    Bytes data, MutableBytes replyData, bool& changed) {
  switch (command) {
    case kCmdBegin:
      session_ = true;
      return kStatusOk;
    case kCmdEnd:
      session_ = false;
      return kStatusOk;
    case kCmdControl11:
    case kCmdControl12:
    case kCmdTest:
    case kCmdControl14:
      return kStatusOk;
    case kCmdReadInfo:
      return ReadArea(memory_.info, offset, length, replyData);
    case kCmdWriteInfo: {
      // Only the active profile is writable; identity, capacity and the effect list
      // are facts of the hardware and stay as they are.
      if (!InArea(kInfoSize, offset, length)) return kStatusBadAddress;
      // With offset 8 and length 4 the frame covers bytes 8..11, so the profile is data[2] and the
      // other three bytes are dropped. A write that misses byte 10 is answered OK and changes
      // nothing.
      if (offset <= kInfoActiveProfileOffset && kInfoActiveProfileOffset < offset + length) {
        const std::uint8_t profile = data[kInfoActiveProfileOffset - offset];
        if (profile >= kHardwareProfiles) return kStatusBadAddress;
        if (memory_.info[kInfoActiveProfileOffset] != profile) {
          memory_.info[kInfoActiveProfileOffset] = profile;
          changed = true;
        }
      }
      return kStatusOk;
    }
    case kCmdReadParams:
      return ReadArea(memory_.params, offset, length, replyData);
    case kCmdWriteParams:
      return WriteArea(memory_.params, offset, data, changed);
    case kCmdReadKeyPage:
    case kCmdWriteKeyPage: {
      // Offset 1030 means page 2, byte 6. A frame may not run on into the next page: offset 500
      // with length 56 would end at 556, past 512, and is refused.
      const std::size_t page = offset / kPageAddressSpan;
      if (page >= kHardwareProfiles) return kStatusBadAddress;
      const std::size_t inPage = offset % kPageAddressSpan;
      return command == kCmdReadKeyPage
                 ? ReadArea(memory_.pages[page], inPage, length, replyData)
                 : WriteArea(memory_.pages[page], inPage, data, changed);
    }
    case kCmdReadMacroArea:
      return ReadArea(memory_.macroArea, offset, length, replyData);
    case kCmdWriteMacroArea:
      return WriteArea(memory_.macroArea, offset, data, changed);
    case kCmdReadDefaultKeyPage:
      return ReadArea(memory_.defaultPage, offset, length, replyData);
    case kCmdReadBank:
    case kCmdWriteBank: {
      // Same scheme with 256-byte steps: offset 600 is bank 2, byte 88.
      const std::size_t bank = offset / kBankAddressSpan;
      if (bank >= kHardwareProfiles) return kStatusBadAddress;
      const std::size_t inBank = offset % kBankAddressSpan;
      return command == kCmdReadBank ? ReadArea(memory_.banks[bank], inBank, length, replyData)
                                     : WriteArea(memory_.banks[bank], inBank, data, changed);
    }
    default:
      return kStatusBadFrame;
  }
}

bool FirmwareModel::PowerCycle() {
  std::lock_guard lock(mutex_);
  // The boot loader flag is part of the memory image, so clearing it is worth reporting to the
  // caller. The session flag is not, and ending a session goes unreported.
  const bool wasBootLoader = memory_.bootLoader;
  memory_.bootLoader = false;
  session_ = false;
  return wasBootLoader;
}

bool FirmwareModel::InBootLoader() const {
  std::lock_guard lock(mutex_);
  return memory_.bootLoader;
}

bool FirmwareModel::InSession() const {
  std::lock_guard lock(mutex_);
  return session_;
}

FirmwareMemory FirmwareModel::Snapshot() const {
  std::lock_guard lock(mutex_);
  return memory_;
}

bool FirmwareModel::Edit(const std::function<void(FirmwareMemory&)>& edit) {
  std::lock_guard lock(mutex_);
  // The edit works on a copy, so a refused or throwing edit leaves the real memory as it was. It
  // runs with the mutex held and must not call back into this model, because std::mutex is not
  // recursive. True means the result was accepted, not that something changed.
  FirmwareMemory copy = memory_;
  edit(copy);
  if (!CheckMemory(copy, nullptr)) return false;
  memory_ = std::move(copy);
  return true;
}

}  // namespace tarvolin::vkbd
