#pragma once
// The "vkbd:SOCKET" backend: the virtual keyboard that a `tarvolin-vkbd serve`
// process offers on a Unix socket (protocol in vkbd_wire.h). Collection paths read
// "vkbd:SOCKET#ff1c:0092" and "vkbd:SOCKET#000c:0001". A socket that does not exist
// or that nobody listens on enumerates as no keyboard, not as a failure, so the
// presence watch keeps looking until the server starts.
#include <memory>
#include <string_view>

#include "core/device/hid/transport.h"

namespace tarvolin {

// nullptr for an empty socket path or one too long for a Unix socket address.
std::unique_ptr<HidBackend> MakeVkbdClientBackend(std::string_view socketPath);

}  // namespace tarvolin
