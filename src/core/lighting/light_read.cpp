// Reading the keyboard's lighting into the mirror.
#include <algorithm>
#include <array>

#include "core/lighting/effect_table.h"
#include "core/lighting/light_frame.h"
#include "core/lighting/light_ops.h"
#include "core/lighting/light_settings.h"
#include "core/platform/app_paths.h"

namespace tarvolin {

namespace {

constexpr std::size_t kRecordReadLength = kFrameDataSize;  // one whole frame per record

// Reads the selected profile's per-key map area into the mirror, in four pieces.
int ReadKeyMap(LightState& s, DeviceLink& link) {
  // The caller must have validated the selected profile, as it is used directly as an index.
  auto& map = s.keyMaps[static_cast<std::size_t>(s.SelectedProfile)];
  int rc = DEV_OK;
  for (std::size_t offset = 0; offset < kUserKeyMapAreaSize; offset += kBankChunk) {
    std::array<std::uint8_t, kFrameDataSize> reply{};
    const int r = DevReadBank(link, reply, static_cast<int>(kBankChunk), static_cast<int>(offset),
                              s.SelectedProfile);
    // Each piece is copied only if its own read succeeded, so after a partial failure the map
    // mixes new pieces with old ones.
    if (r == DEV_OK) std::copy_n(reply.begin(), kBankChunk, map.begin() + static_cast<std::ptrdiff_t>(offset));
    rc = FirstFailure(rc, r);
  }
  return rc;
}

// Reads the records of all hardware profiles, not just the selected one, and goes on after a
// failure so that one bad reply does not cost the others.
int ReadRecords(LightState& s, DeviceLink& link) {
  int rc = DEV_OK;
  for (int p = 0; p < kHardwareProfiles; ++p) {
    std::array<std::uint8_t, kFrameDataSize> reply{};
    const int r = DevReadParams(link, reply, static_cast<int>(kRecordReadLength), RecordOffset(p));
    auto& record = s.records[static_cast<std::size_t>(p)];
    // The reply is a whole frame, but only its first 42 bytes belong to this profile's record.
    if (r == DEV_OK) std::copy_n(reply.begin(), kLightRecordSize, record.begin());
    rc = FirstFailure(rc, r);
  }
  return rc;
}

int Read(LightState& s, DeviceLink& link, DecodeScope scope) {
  if (!SelectedProfileValid(s)) return LIGHT_REFUSED;
  // Done before the information block is read, so a failure there leaves no effects from an
  // earlier read on offer.
  ForgetOfferedEffects(s);

  std::array<std::uint8_t, kInfoSize> info{};
  const int infoResult = DevReadInfo(link, info);
  // No frame has been opened yet, so returning here leaves nothing to close.
  if (infoResult != DEV_OK) return infoResult;
  s.info.bytes = info;

  int rc = DevBegin(link);
  // The offer is tested after the new information block is stored. A refresh skips the maps and
  // keeps those in the mirror.
  if (scope == DecodeScope::Full && EffectOffered(s, kEffectUserKeys)) rc = FirstFailure(rc, ReadKeyMap(s, link));
  rc = FirstFailure(rc, ReadRecords(s, link));
  rc = FirstFailure(rc, DevEnd(link));

  // Runs even after a failed read and then decodes whatever bytes the mirror still holds.
  DecodeSelectedRecord(s, scope);
  // The panel flag comes from the settings file, not from the keyboard.
  s.panelOpen = ReadPanelOpen(GetAppPaths().settingsFile);
  RebuildEffectList(s);
  return rc;
}

}  // namespace

int LightReadAll(LightState& s, DeviceLink& link) { return Read(s, link, DecodeScope::Full); }

int LightRefresh(LightState& s, DeviceLink& link) { return Read(s, link, DecodeScope::Refresh); }

}  // namespace tarvolin
