#pragma once
// The life of the process without any window: the start sequence up to the
// companion program (paths, settings key, locks, command line, single instance,
// companion), the objects the main window's initialisation creates that need no
// window (data folder, named events), serving later starts, and the release of
// the instance and the events in the exit sequence. A front end (the desktop
// window or the headless run) sits on top of it.
#include <string>
#include <vector>

#include "core/platform/named_events.h"
#include "core/platform/single_instance.h"

namespace tarvolin {

class CoreEvents;

// How long a later start waits for the running copy to answer a hand-over, and
// how long the running copy waits for a connected sender's message.
inline constexpr int kHandOverAnswerTimeoutMs = 10000;
inline constexpr int kHandOverReadTimeoutMs = 2000;
// A copy that holds the lock may be a moment away from listening; a later start
// tries this long to reach it before going on as a copy of its own.
inline constexpr int kRunningCopyConnectMs = 1000;

class AppSession {
 public:
  enum class Outcome {
    kRun,  // go on: construct and run the main window
    kEnd,  // handed over to a running copy: end the process with exit code 0
  };

  // Steps 1 to 8. `args` are the arguments after the program name.
  Outcome Start(const std::vector<std::string>& args, const std::string& modulePath);

  // The data folder and the 210 named events (main window initialisation).
  void CreateRuntimeObjects();

  // Whether this copy takes messages from later starts, and the descriptor to
  // watch for them; ServeOne handles one waiting message.
  bool Serving() const { return instance_.Listening(); }
  int ServeFd() const { return instance_.ListenFd(); }
  void ServeOne(CoreEvents& events);

  // Exit sequence steps 3 and 4: the instance, then the named events.
  void ReleaseInstanceAndEvents();

 private:
  SingleInstance instance_;
  NamedEvents events_;
};

}  // namespace tarvolin
