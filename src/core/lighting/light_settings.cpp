/*
 * Reads and writes the panel flag in the settings file.
 */
#include "core/lighting/light_settings.h"

#include <limits>

#include "core/platform/ini_file.h"

namespace tarvolin {

// Stops at the first non-digit: "1x" gives 1, "-1" and empty text give 0.
int LeadingNumber(std::string_view text) {
  constexpr int kMax = std::numeric_limits<int>::max();
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    const int digit = c - '0';
    // Testing before multiplying avoids overflow; too large a number stays at the maximum.
    value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
  }
  return value;
}

bool ReadPanelOpen(const std::string& settingsFile) {
  const auto value = CIniFile(settingsFile).ReadString(kLightSettingsSection, kPanelOpenKey, "0");
  // "01" counts as open, "10" does not.
  return value && LeadingNumber(*value) == 1;
}

bool WritePanelOpen(const std::string& settingsFile, bool open) {
  return CIniFile(settingsFile).WriteString(kLightSettingsSection, kPanelOpenKey, open ? "1" : "0");
}

}  // namespace tarvolin
