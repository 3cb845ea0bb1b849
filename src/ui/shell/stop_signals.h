#pragma once
// SIGTERM and SIGINT end the program through its exit sequence. They are blocked
// from the first moment of main (BlockStopSignals), so one that arrives during the
// start is not lost; the window then reads them from a signalfd in its event loop.
#include <QObject>
#include <QSocketNotifier>

#include <signal.h>

#include <functional>
#include <memory>

#include "core/platform/unique_fd.h"

namespace tarvolin::ui {

sigset_t BlockStopSignals();

// The signalfd that reads the blocked stop signals. When none can be made the
// signals are unblocked instead: with no reader they would leave the program
// unstoppable, while their default action still ends it.
UniqueFd StopSignalFd(const sigset_t& stopSet, int flags);

class StopSignals : public QObject {
 public:
  StopSignals(const sigset_t& stopSet, std::function<void()> onStop, QObject* parent = nullptr);

 private:
  UniqueFd fd_;
  std::unique_ptr<QSocketNotifier> notifier_;
  std::function<void()> onStop_;
};

}  // namespace tarvolin::ui
