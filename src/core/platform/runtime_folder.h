#pragma once
// The per-user folder for sockets and locks: $XDG_RUNTIME_DIR/tarvolin/, or
// /tmp/tarvolin-<uid>/ when XDG_RUNTIME_DIR is not set to an absolute path.
#include <optional>
#include <string>

namespace tarvolin {

// The folder (ending in '/'), created with mode 0700 when missing. Nothing when it
// is not a real folder owned by this user and closed to everyone else (an
// existing one of ours with a wider mode is narrowed first).
std::optional<std::string> PrivateRuntimeFolder();

}  // namespace tarvolin
