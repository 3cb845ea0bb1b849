#pragma once
// The connection handler: what the application learns and says when the keyboard
// comes or goes, and one synchronous connection pass for one-shot tools and tests.
#include <string>

#include "core/common/core_events.h"
#include "core/device/device_link.h"

namespace tarvolin {

// The message box of a connection whose factory key map could not be read.
inline constexpr const char* kDefaultMatrixPromptKey = "MAIN_DEFAULT_MATRIX_PROMPT";

// Runs on the presence watch's thread (or ConnectOnce's). On a change of state:
// present re-reads the factory key map and the information block, then tells the
// front end ProfileChanged; absent forgets the active profile, tells DeviceGone and
// hides the main window. The first connection shows the main window unless start
// quiet is set; afterwards start quiet is set.
void OnConnectionChanged(DeviceLink& link, CoreEvents& events, bool present);

// Opens the first collection of `info` that passes the configuration tests, with
// read and write access; nullptr when none can be opened (*error says why).
std::unique_ptr<HidChannel> OpenConfigCollection(HidBackend& backend,
                                                 const std::vector<HidCollectionInfo>& infos,
                                                 std::string* error);

// One pass: enumerate, open the keyboard's command collection, install it as the
// command channel, set connected and run OnConnectionChanged(present). Returns
// false with a reason in *error (no keyboard, no access, enumeration failed).
bool ConnectOnce(DeviceLink& link, CoreEvents& events, std::string* error = nullptr);

}  // namespace tarvolin
