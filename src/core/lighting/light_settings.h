#pragma once
// The one lighting setting kept on the PC: whether the lighting panel is open,
// "DengCheck" in section "KEYCOLOR" of the settings file, "1" open and "0" closed.
#include <string>
#include <string_view>

namespace tarvolin {

inline constexpr std::string_view kLightSettingsSection = "KEYCOLOR";
inline constexpr std::string_view kPanelOpenKey = "DengCheck";

// The number formed by the leading decimal digits of `text` (0 when it starts
// with anything else), saturated rather than wrapped on overflow.
int LeadingNumber(std::string_view text);

// True only when the stored value's number is 1; a missing file or key reads as
// closed.
bool ReadPanelOpen(const std::string& settingsFile);
// Writes "1" or "0"; false when the file could not be written.
bool WritePanelOpen(const std::string& settingsFile, bool open);

}  // namespace tarvolin
