#pragma once
// The control verbs of `tarvolin-vkbd ctl`, run against a virtual keyboard. The
// socket server runs the text a ctl client sends; tests may run it in-process.
//   plug | unplug                 hot-plug
//   consumer USAGE                press and release of a consumer usage (0x0401,
//                                 0x1810, 0x1811; decimal or 0x hex, at most 0x1FFF)
//   fault SPEC | fault clear      see fault_plan.h
// Other areas add verbs of their own with RegisterCtlVerb.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "vkbd/virtual_keyboard.h"

namespace tarvolin::vkbd {

// args are the words after the verb; message is shown to the ctl user (on failure
// the reason).
using CtlVerb = std::function<bool(VirtualKeyboard& keyboard, const std::vector<std::string>& args,
                                   std::string& message)>;

// Registering a name again replaces its verb.
void RegisterCtlVerb(std::string name, CtlVerb verb);

// Splits line into words and runs the verb named by the first.
bool RunCtlCommand(VirtualKeyboard& keyboard, std::string_view line, std::string& message);

}  // namespace tarvolin::vkbd
