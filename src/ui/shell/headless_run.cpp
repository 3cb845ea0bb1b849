/*
 * Runs the program as a single poll loop over two descriptors, one for stop signals and one for
 * messages from later starts. HeadlessEvents prints what a message asks for, and its done flag
 * ends the loop.
 */
#include "ui/shell/headless_run.h"
#include "ui/shell/stop_signals.h"

#include <poll.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <iostream>

#include "core/app/app_session.h"
#include "core/common/core_events.h"
#include "core/platform/unique_fd.h"

namespace tarvolin::ui {

namespace {

class HeadlessEvents : public CoreEvents {
 public:
  explicit HeadlessEvents(AppSession& session) : session_(session) {}

  void ShowMain() override { std::cout << "show" << std::endl; }
  // No sub-dialog can refuse, so the exit always goes through; the instance and
  // the events are released before the sender gets its answer.
  void ExitApp() override {
    std::cout << "exit" << std::endl;
    session_.ReleaseInstanceAndEvents();
    done_ = true;
  }
  bool Done() const { return done_; }

 private:
  AppSession& session_;
  bool done_ = false;
};

}  // namespace

int RunHeadless(AppSession& session, const sigset_t& stop) {
  session.CreateRuntimeObjects();
  UniqueFd stopFd = StopSignalFd(stop, SFD_CLOEXEC);
  HeadlessEvents events(session);
  while (!events.Done()) {
    // poll skips a negative descriptor, so with no instance socket to serve only a stop signal
    // wakes the loop.
    pollfd fds[2] = {{stopFd.Get(), POLLIN, 0}, {session.Serving() ? session.ServeFd() : -1, POLLIN, 0}};
    const int r = ::poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    // The stop signal is looked at before the socket: when both are ready, the run ends without
    // serving the message.
    if (r < 0 || (fds[0].revents & POLLIN) != 0) break;
    if ((fds[1].revents & POLLIN) != 0) session.ServeOne(events);
  }
  // Needed for the ways out by signal or poll error; after an exit message ExitApp has already
  // released them.
  session.ReleaseInstanceAndEvents();
  return 0;
}

}  // namespace tarvolin::ui
