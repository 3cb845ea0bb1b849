#pragma once
// Sending the applied snapshot to the keyboard: the whole macro area and the
// key-map page of the active hardware profile, or of profiles 0, 1 and 2, framed
// by one begin and one end command.
#include "core/common/core_events.h"
#include "core/device/device_link.h"

namespace tarvolin {

// Builds and sends the macro area and the pages. The image carries the macro
// names when they fit the keyboard's macro capacity, otherwise it goes without
// them and "EXTRA_PROFILE_SPACE_TIGHT" follows; macros that do not fit even
// without names give "EXTRA_MACRO_TOO_LONG" and nothing is sent.
//
// The sequence stops at the first command that fails (closing with the end
// command when the begin command was taken), so no page goes out after a macro
// area the keyboard did not take whole. Returns DEV_OK when every command
// succeeded, else the first failing command's code, or 0 when nothing could be
// sent (macros too long, active profile unknown, snapshot not encodable).
// Takes the snapshot lock itself (re-entrant for a caller that holds it).
int UploadKeyMaps(DeviceLink& link, CoreEvents& events, bool allProfiles);

}  // namespace tarvolin
