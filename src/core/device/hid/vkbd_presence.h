#pragma once
// Presence events of a served virtual keyboard: a Watch connection on which the
// server announces every plug and unplug, whose hang-up means the server is gone,
// and inotify on the socket's folder for a server that starts (its socket is
// renamed into place once it listens).
#include <memory>
#include <string>

#include "core/device/hid/transport.h"

namespace tarvolin {

std::unique_ptr<HidPresenceEvents> MakeVkbdPresenceEvents(const std::string& socketPath);

}  // namespace tarvolin
