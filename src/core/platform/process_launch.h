#pragma once
// Starting another program the way the application's shell "open" did: with an
// argument vector (never through a shell), without waiting for it. The program
// gets /dev/null as standard input and output and a session of its own; it is
// reaped in the background when it ends.
#include <string>
#include <vector>

namespace tarvolin {

// True when the program was started. `workingFolder` empty: inherit ours.
bool LaunchProgram(const std::string& program, const std::vector<std::string>& args = {},
                   const std::string& workingFolder = {});

}  // namespace tarvolin
