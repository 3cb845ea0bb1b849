#pragma once
// Import and export of configuration files ("*.tvl"). Import replaces the working
// document with a checked file, keeps it in the profile file and writes all three
// hardware profiles into the keyboard; export writes the working document.
#include <string>

#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/document/profile_host.h"

namespace tarvolin {

// Results of ImportConfigFile.
inline constexpr int kImportOk = 1;          // loaded, saved and in the keyboard
inline constexpr int kImportRefused = 0;     // bad file: "MAIN_PROMPT_INPORT", nothing changed
inline constexpr int kImportNotApplied = -1; // loaded, but the save or the upload failed

// Checks the file (a bad header shows "PROFILE_FORMAT_ERROR" first), then under the
// document lock loads it as the working document, saves the profile file and
// uploads all three profiles, and refreshes the host's key buttons. Apply is
// disabled when everything succeeded and left enabled otherwise, so that a
// failed upload is not taken for a finished one.
int ImportConfigFile(DeviceLink& link, CoreEvents& events, ProfileHost& host, const std::string& path);

// The working document to `path`, atomically, under the document lock. 1 or 0.
int ExportConfigFile(const std::string& path);

}  // namespace tarvolin
