#pragma once
// The client side of `tarvolin-vkbd ctl`: sends one control line to a serving
// virtual keyboard and returns its answer.
#include <string>

namespace tarvolin::vkbd {

// True when the server ran the command; message holds its answer, or why the
// server could not be reached.
bool SendCtlCommand(const std::string& socketPath, const std::string& line, std::string& message);

}  // namespace tarvolin::vkbd
