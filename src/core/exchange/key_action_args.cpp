/*
 * Turns one action text such as "function:3" into the type and value of a key assignment.
 * ParseKeyAction splits the text at its first ':' and lets the branch for that kind check the rest
 * against a list or a range before Edit builds the result. No document is touched here. A failure
 * writes its message to error and gives nullopt; a success leaves error as it was.
 */
#include "core/exchange/key_action_args.h"

#include <array>
#include <charconv>

#include "core/exchange/key_args.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_map.h"
#include "core/keys/key_table.h"

namespace tarvolin {

namespace {

struct MouseAction {
  std::string_view name;
  KeyCode code;
};
// These codes go out as kAssignSingleKey, the same type as key:KEY, so a mouse action differs from
// a key only by its value. They skip the IsRemapTarget check that key:KEY has to pass.
constexpr std::array<MouseAction, 5> kMouseActions{{
    {"left", 0x171},
    {"right", 0x172},
    {"middle", 0x173},
    {"wheel-up", 0x161},
    {"wheel-down", 0x162},
}};

// Names compare without letter case, with blanks and '_' taken as '-'.
char Fold(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  return (c == ' ' || c == '_') ? '-' : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::optional<unsigned> Number(std::string_view text) {
  unsigned value = 0;
  // For an unsigned, from_chars takes no sign, blank or prefix, and the end check refuses trailing
  // text: "12" gives 12, while "+12", "12x" and a number too large for unsigned give nullopt.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

KeyAssignmentEdit Edit(std::uint16_t type, std::uint32_t value) {
  KeyAssignmentEdit edit;
  edit.type = type;
  edit.value = value;
  return edit;
}

std::optional<KeyAssignmentEdit> Media(std::string_view arg, std::string& error) {
  // Text that reads as a number is tried as an index only: one out of range goes to the error
  // without a name lookup. A name yields its position in MediaKeyList, so reordering that list
  // would change what a name stores.
  if (const auto index = Number(arg)) {
    if (*index < kMediaKeyCount) return Edit(kAssignMediaKey, *index);
  } else {
    const auto& list = MediaKeyList();
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (SameName(KeyInfoOf(list[i].code).englishName, arg)) return Edit(kAssignMediaKey, static_cast<std::uint32_t>(i));
    }
  }
  std::string names;
  for (const auto& m : MediaKeyList()) names += (names.empty() ? "" : ", ") + std::string(KeyInfoOf(m.code).englishName);
  error = "unknown media key '" + std::string(arg) + "': give an index 0..17 or one of " + names;
  return std::nullopt;
}

std::string NotATargetMessage(std::string_view arg, KeyCode code) {
  const bool media = ClassOfDeviceCode(KeyInfoOf(code).deviceCode) == DeviceCodeClass::kConsumer;
  return "'" + std::string(arg) + "' cannot be assigned as a key: the keyboard's key map has no entry that sends it" +
         (media ? " (use media:NAME for media keys)" : "");
}

}  // namespace

std::optional<KeyAssignmentEdit> ParseKeyAction(std::string_view text, std::string& error) {
  if (text == "default") return Edit(kAssignDefault, 0);
  if (text == "disabled") return Edit(kAssignDisabled, 0);
  const auto colon = text.find(':');
  const std::string_view kind = text.substr(0, colon);
  // Only the first ':' divides, so the argument may hold further ones, as a key name can.
  const std::string_view arg = colon == std::string_view::npos ? std::string_view() : text.substr(colon + 1);
  if (colon != std::string_view::npos) {
    if (kind == "key") {
      const auto code = ParseKeyCodeArgument(arg, error);
      if (!code) return std::nullopt;
      if (!IsRemapTarget(*code)) {
        error = NotATargetMessage(arg, *code);
        return std::nullopt;
      }
      return Edit(kAssignSingleKey, *code);
    }
    if (kind == "mouse") {
      for (const auto& m : kMouseActions) {
        // Compared exactly, unlike the media names: "Left" or "wheel_up" is refused.
        if (m.name == arg) return Edit(kAssignSingleKey, m.code);
      }
      error = "unknown mouse action '" + std::string(arg) + "': left, right, middle, wheel-up or wheel-down";
      return std::nullopt;
    }
    if (kind == "media") return Media(arg, error);
    if (kind == "function") {
      const auto n = Number(arg);
      // The stored value counts from 0, so function:3 becomes 2. The lower bound also keeps
      // function:0 from wrapping in the subtraction. Macro identifiers below are stored unshifted.
      if (n && *n >= 1 && *n <= kFunctionKeyCount) return Edit(kAssignFunctionKey, *n - 1);
      error = "unknown function '" + std::string(arg) + "': give 1..11";
      return std::nullopt;
    }
    if (kind == "macro") {
      const auto id = Number(arg);
      if (id && *id >= kMinMacroId && *id <= kMaxMacroId) return Edit(kAssignPlayMacro, *id);
      error = "bad macro identifier '" + std::string(arg) + "': give 1..100 as 'tarvolinctl macro list' shows";
      return std::nullopt;
    }
  }
  error = "unknown action '" + std::string(text) + "': " + kKeyActionHelp;
  return std::nullopt;
}

}  // namespace tarvolin
