#pragma once
// The desktop run: the Qt application on top of the start sequence. It makes the
// link to the keyboard named by --device, the main window with the bridge that
// carries the core's events to it, starts the consumer listener and the presence
// watch (start quiet copied into the link), serves later starts from the event
// loop, follows logind's lock and unlock, and ends when the exit sequence went
// through or a stop signal arrived.
#include <signal.h>

namespace tarvolin {
class AppSession;
}

namespace tarvolin::ui {

struct UiOptions;

// Exit code 0, or 2 when the device or trace option cannot be used.
int RunDesktop(int& argc, char** argv, AppSession& session, const UiOptions& options, const sigset_t& stop);

}  // namespace tarvolin::ui
