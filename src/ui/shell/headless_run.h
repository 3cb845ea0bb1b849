#pragma once
// The run without any window system (a console or ssh session): it serves later
// starts, printing "show" or "exit" for each message handed over, and ends with
// exit code 0 on the exit message, SIGTERM or SIGINT, releasing the instance and
// the named events.
#include <signal.h>

namespace tarvolin {
class AppSession;
}

namespace tarvolin::ui {

int RunHeadless(AppSession& session, const sigset_t& stop);

}  // namespace tarvolin::ui
