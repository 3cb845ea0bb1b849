#pragma once
// The programs this user runs, by executable name: what a rule's id can be
// picked from besides the applications seen focused (on X11 the executable's
// name is one of a window's ids).
#include <string>
#include <vector>

namespace tarvolin::focus {

// The executable names of the processes in `procRoot` owned by user `uid`,
// sorted and each once. Kernel threads (no executable) are left out.
std::vector<std::string> RunningProgramNames(unsigned uid, const std::string& procRoot = "/proc");

}  // namespace tarvolin::focus
