/*
 * Builds the record for the default reset once, on first use, and turns colour bytes into the
 * mirror's form.
 */
#include "core/lighting/light_record.h"

namespace tarvolin {

const DefaultRecordBytes& DefaultLightRecord() {
  static const DefaultRecordBytes record = [] {
    DefaultRecordBytes r{};
    r[kRecEffect] = 1;
    r[kRecBrightness] = 4;
    r[kRecSpeed] = 1;
    r[kRecColourE + 2] = 0xFF;  // colour E blue
    return r;
  }();
  return record;
}

// Bytes 10 20 30 (hex) give 0x302010, the reverse of ColourToBytes.
LightColour ColourAt(Bytes bytes, std::size_t offset) {
  if (!Fits(bytes.size(), offset, 3)) return 0;
  return static_cast<LightColour>(bytes[offset]) | (static_cast<LightColour>(bytes[offset + 1]) << 8) |
         (static_cast<LightColour>(bytes[offset + 2]) << 16);
}

}  // namespace tarvolin
