#pragma once
// Macro actions in words, on the command line and (one at a time) in JSON
// profile files: "KEY:down:DELAY,KEY:up:DELAY,..." where KEY
// is a key name as 'tarvolinctl keys' lists it or a key code (keys whose name
// holds ',' or ':' are given by code), the state is down or up, and DELAY the
// milliseconds before the action (0..40000, rounded down to a multiple of 10).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/keys/macro_record.h"

namespace tarvolin {

// nullopt with a message in `error` for text that is no action list, a delay above
// 40000 ms ("MACRO_ACTION_ERR_DELAY_MAX") or more than 2000 actions.
std::optional<std::vector<MacroAction>> ParseMacroActions(std::string_view text, int languageIndex,
                                                          std::string& error);

// Keys the actions press and never release, in the order of their last press: a
// macro that ends with them leaves them held down on the computer.
std::vector<std::uint16_t> KeysLeftDown(const std::vector<MacroAction>& actions);

// One action in the same form, with the key by name where the name reads back.
std::string FormatMacroAction(const MacroAction& action);

}  // namespace tarvolin
