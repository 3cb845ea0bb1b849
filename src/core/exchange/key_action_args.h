#pragma once
// What a key does, in words: the ACTION of 'tarvolinctl key set' and the value
// of a key in a JSON profile file.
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
