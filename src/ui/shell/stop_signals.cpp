/*
 * Turns SIGTERM and SIGINT into a callback on the Qt event loop: the signals are blocked, then a
 * notifier watches the signalfd that collects them.
 */
#include "ui/shell/stop_signals.h"

#include <sys/signalfd.h>
#include <unistd.h>

namespace tarvolin::ui {

// Threads inherit the signal mask of their creator, so this has to run before other threads start.
sigset_t BlockStopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  return stop;
}

UniqueFd StopSignalFd(const sigset_t& stopSet, int flags) {
  UniqueFd fd(::signalfd(-1, &stopSet, flags));
  if (!fd.Valid()) sigprocmask(SIG_UNBLOCK, &stopSet, nullptr);
  return fd;
}

StopSignals::StopSignals(const sigset_t& stopSet, std::function<void()> onStop, QObject* parent)
    : QObject(parent), fd_(StopSignalFd(stopSet, SFD_CLOEXEC | SFD_NONBLOCK)), onStop_(std::move(onStop)) {
  if (!fd_.Valid()) return;
  notifier_ = std::make_unique<QSocketNotifier>(fd_.Get(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    // Drains the queued signals before a single onStop_ call; the loop ends because SFD_NONBLOCK
    // makes a read with nothing pending fail.
    signalfd_siginfo info{};
    while (::read(fd_.Get(), &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
    }
    onStop_();
  });
}

}  // namespace tarvolin::ui
