// tarvolin: runs the start sequence, then (until the desktop window exists) a
// headless run: it serves the single-instance socket, prints "show" or "exit" for
// each message a later start hands over, and ends with exit code 0 on the exit
// message, SIGTERM or SIGINT, releasing the instance and the named events.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <vector>

#include "core/app/app_session.h"
#include "core/common/core_events.h"
#include "core/platform/app_paths.h"
#include "core/platform/unique_fd.h"

namespace {

using tarvolin::AppSession;

class HeadlessEvents : public tarvolin::CoreEvents {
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

// The stop signals are blocked from the first moment, so one that arrives during
// the start still ends the run through the exit sequence.
sigset_t BlockStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  return stop;
}

// Waits for messages and the stop signals.
void RunHeadless(AppSession& session, const sigset_t& stop) {
  tarvolin::UniqueFd signals(::signalfd(-1, &stop, SFD_CLOEXEC));

  HeadlessEvents events(session);
  while (!events.Done()) {
    pollfd fds[2] = {{signals.Get(), POLLIN, 0}, {session.Serving() ? session.ServeFd() : -1, POLLIN, 0}};
    const int r = ::poll(fds, 2, -1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || (fds[0].revents & POLLIN) != 0) break;
    if ((fds[1].revents & POLLIN) != 0) session.ServeOne(events);
  }
  session.ReleaseInstanceAndEvents();
}

}  // namespace

int main(int argc, char** argv) {
  const sigset_t stop = BlockStopSignals();
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  AppSession session;
  if (session.Start(args, tarvolin::CurrentModulePath()) == AppSession::Outcome::kEnd) return 0;
  session.CreateRuntimeObjects();
  RunHeadless(session, stop);
  return 0;
}
