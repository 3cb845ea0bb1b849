#pragma once
// Hot-plug events of hidraw nodes: udev's monitor (netlink) where udev runs, else
// inotify on the device folder; and in both cases the hang-up of the node the
// watch holds open (a hidraw handle reports POLLHUP once its device is gone).
#include <memory>

#include "core/device/hid/hidraw_backend.h"
#include "core/device/hid/transport.h"

namespace tarvolin {

std::unique_ptr<HidPresenceEvents> MakeHidrawPresenceEvents(const HidrawRoots& roots);

}  // namespace tarvolin
