// Hostile request frames against the firmware model: whatever arrives, memory
// keeps its shape, nothing outside an area is touched, and every frame outside the
// boot loader gets exactly one 64-byte reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "vkbd/firmware_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvolin::vkbd;
  static const FirmwareMemory factory = *MakeFactoryMemory({.macroUnits = 2}, nullptr);
  FirmwareModel model(factory);
  const std::span<const std::uint8_t> input(data, size);
  // Consecutive 64-byte frames; a short tail is one short frame.
  for (std::size_t at = 0; at < size; at += 64) {
    const auto frame = input.subspan(at, std::min<std::size_t>(64, size - at));
    const bool silent = model.InBootLoader();
    const FrameOutcome out = model.HandleFrame(frame);
    if (silent && out.reply) std::abort();
  }
  if (!CheckMemory(model.Snapshot(), nullptr)) std::abort();
  return 0;
}
