/*
 * Sends the difference between two snapshots of one profile's lighting to the keyboard. Record and
 * key map are compared separately and each gets its own frame; the mirror takes the new bytes only
 * when both went through.
 */
#include "core/lighting/light_change.h"

#include <vector>

#include "core/lighting/light_frame.h"
#include "core/lighting/light_ops.h"

namespace tarvolin {

namespace {

// The runs of `to` that differ from `from`, at most kBankChunk bytes each, as
// writes at `base` + their offset.
template <std::size_t N>
std::vector<AreaWrite> DifferingRuns(const std::array<std::uint8_t, N>& from, const std::array<std::uint8_t, N>& to,
                                     std::size_t base) {
  // The writes view the bytes of `to` without copying them, so `to` must outlive the list. With
  // base 42 and bytes 1, 2 and 5 differing, the result is two bytes at 43 and one byte at 47.
  std::vector<AreaWrite> writes;
  std::size_t i = 0;
  while (i < N) {
    if (from[i] == to[i]) {
      ++i;
      continue;
    }
    // A run that reaches kBankChunk ends there, and the rest follows as the next write.
    std::size_t end = i + 1;
    while (end < N && end - i < kBankChunk && from[end] != to[end]) ++end;
    writes.push_back({static_cast<std::uint16_t>(base + i), Bytes(to).subspan(i, end - i)});
    i = end;
  }
  return writes;
}

}  // namespace

LightBytes LightBytesOf(const LightState& s, int profile) {
  if (profile < 0 || profile >= kHardwareProfiles) return {};
  const auto p = static_cast<std::size_t>(profile);
  return {s.records[p], s.keyMaps[p]};
}

int LightWriteBytes(LightState& s, DeviceLink& link, int profile, const LightBytes& from, const LightBytes& to) {
  if (profile < 0 || profile >= kHardwareProfiles) return LIGHT_REFUSED;
  int rc = DEV_OK;
  if (const auto params = DifferingRuns(from.record, to.record, RecordOffset(profile)); !params.empty()) {
    rc = FramedParamsWrite(link, params);
  }
  if (const auto bank = DifferingRuns(from.keyMap, to.keyMap, 0); !bank.empty()) {
    // The bank frame is sent even if the record frame failed; the earlier failure is the one
    // returned.
    rc = FirstFailure(rc, FramedBankWrite(link, profile, bank));
  }
  if (rc != DEV_OK) return rc;
  const auto p = static_cast<std::size_t>(profile);
  s.records[p] = to.record;
  s.keyMaps[p] = to.keyMap;
  if (profile == s.SelectedProfile) DecodeSelectedRecord(s, DecodeScope::Full);
  return DEV_OK;
}

}  // namespace tarvolin
