#pragma once
// The keyboard's lighting record: 42 bytes per hardware profile in the parameter
// area, the one of profile p at offset 42 x p. Byte offsets of its fields, the
// colour form of the mirror, and the record the default reset writes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "core/common/le_bytes.h"
#include "core/device/device_info.h"

namespace tarvolin {

inline constexpr std::size_t kLightRecordSize = 42;

// Field offsets inside a record.
inline constexpr std::size_t kRecEffect = 0;
inline constexpr std::size_t kRecBrightness = 1;
inline constexpr std::size_t kRecSpeed = 2;
inline constexpr std::size_t kRecUserSlot = 3;
inline constexpr std::size_t kRecVariant = 4;
inline constexpr std::size_t kRecColourA = 5;       // red, green, blue
inline constexpr std::size_t kRecColourB = 9;       // base colour of the per-key effect
inline constexpr std::size_t kRecColourC = 12;      // user colour
inline constexpr std::size_t kRecReportRate = 15;
inline constexpr std::size_t kRecTool = 16;
inline constexpr std::size_t kRecPresetColour = 17;
inline constexpr std::size_t kRecEffectOption = 18; // only for effect 2
inline constexpr std::size_t kRecTrigger = 19;
inline constexpr std::size_t kRecColourD = 25;
inline constexpr std::size_t kRecColourDMulti = 28;
inline constexpr std::size_t kRecColourE = 30;
inline constexpr std::size_t kRecColourEMulti = 33;

// Value ranges and meanings.
inline constexpr int kMaxLevel = 4;        // brightness, speed and slider positions 0..4
inline constexpr int kMaxReportRate = 3;   // higher bytes read as 3
inline constexpr int kToolPaint = 0;
inline constexpr int kToolErase = 1;
inline constexpr int kPresetColours = 4;   // red, yellow, green, blue
inline constexpr int kVariantFirst = 255;  // left, spread, up
inline constexpr int kVariantSecond = 0;   // right, gather, down

// The default reset writes the first 35 bytes; 35 to 41 are never written.
inline constexpr std::size_t kDefaultRecordLength = 35;
using DefaultRecordBytes = std::array<std::uint8_t, kDefaultRecordLength>;
const DefaultRecordBytes& DefaultLightRecord();

// Parameter-area offset of profile p's record.
constexpr std::uint16_t RecordOffset(int profile) {
  return static_cast<std::uint16_t>(kLightRecordSize * static_cast<std::size_t>(profile));
}

// Colours in the mirror are 0x00BBGGRR; on the wire red, green, blue.
using LightColour = std::uint32_t;
using ColourBytes = std::array<std::uint8_t, 3>;
constexpr ColourBytes ColourToBytes(LightColour c) {
  return {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>((c >> 8) & 0xFF),
          static_cast<std::uint8_t>((c >> 16) & 0xFF)};
}
// Reads the triple at `offset`; 0 when it does not lie inside `bytes`.
LightColour ColourAt(Bytes bytes, std::size_t offset);

}  // namespace tarvolin
