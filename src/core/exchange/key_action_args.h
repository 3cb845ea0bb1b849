#pragma once
// The ACTION argument of 'tarvolinctl key set': what a key does.
//
//   default | disabled | key:KEY | mouse:left|right|middle|wheel-up|wheel-down |
//   media:NAME-or-INDEX | function:1..11 | macro:ID
#include <optional>
#include <string>
#include <string_view>

#include "core/document/document_keys.h"
#include "core/keys/key_assignment.h"

namespace tarvolin {

inline constexpr const char* kKeyActionHelp =
    "default, disabled, key:KEY, mouse:left|right|middle|wheel-up|wheel-down, "
    "media:NAME-or-INDEX (0..17), function:1..11 or macro:ID";

// The assignment an action stands for (cycles 1; the caller sets them for a
// macro). nullopt with a message in `error` when the text is no action.
std::optional<KeyAssignmentEdit> ParseKeyAction(std::string_view text, std::string& error);

}  // namespace tarvolin
