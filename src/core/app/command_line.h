#pragma once
// The start switches: every argument after the program name compared as a whole
// and without regard to case; anything else is ignored.
#include <string>
#include <vector>

namespace tarvolin {

enum class StartSwitch {
  kKill,   // "/Kill": ask a running copy to exit, then end
  kStart,  // "/Start": start quiet, stay in the notification area
};

// The switches in the order they appear.
std::vector<StartSwitch> ParseStartSwitches(const std::vector<std::string>& args);

}  // namespace tarvolin
