/*
 * Converts macro actions between text and records, and finds the keys a macro leaves pressed.
 * ParseMacroActions cuts the list at commas and gives each item to ParseAction, which resolves the
 * key through the parser used for single keys. The first bad item ends the parse, and no partial
 * list is returned. FormatMacroAction writes one item back and tests the key's name with that same
 * parser.
 */
#include "core/exchange/macro_args.h"

#include <charconv>
#include <cstdio>

#include "core/exchange/key_args.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"

namespace tarvolin {

namespace {

constexpr std::string_view kPress = "down";
constexpr std::string_view kRelease = "up";

std::optional<MacroAction> ParseAction(std::string_view item, int languageIndex, std::string& error) {
  // From the right: the key itself may be named with a ':'.
  const auto delayColon = item.rfind(':');
  // Without the check for 0, delayColon - 1 would wrap to npos and the search would find the same
  // colon again. In "H:down:20" the colons are at 6 and 1, giving the key "H", the state "down"
  // and the delay "20".
  const auto stateColon = delayColon == std::string_view::npos || delayColon == 0
                              ? std::string_view::npos
                              : item.rfind(':', delayColon - 1);
  if (stateColon == std::string_view::npos) {
    error = "'" + std::string(item) + "' is not KEY:down:DELAY or KEY:up:DELAY";
    return std::nullopt;
  }
  const std::string_view keyText = item.substr(0, stateColon);
  const std::string_view state = item.substr(stateColon + 1, delayColon - stateColon - 1);
  const std::string_view delayText = item.substr(delayColon + 1);

  MacroAction action;
  const auto key = ParseKeyCodeArgument(keyText, error);
  if (!key) return std::nullopt;
  action.key = *key;
  if (state == kPress) {
    action.state = kMacroPress;
  } else if (state == kRelease) {
    action.state = kMacroRelease;
  } else {
    error = "'" + std::string(state) + "' in '" + std::string(item) + "' is neither down nor up";
    return std::nullopt;
  }
  unsigned long long delay = 0;
  const auto [end, ec] = std::from_chars(delayText.data(), delayText.data() + delayText.size(), delay);
  // An overflowing number is let through here, since from_chars still consumes all its digits. It
  // becomes the largest value below and so gets the message for a delay above the limit, not the
  // one for bad syntax.
  if (delayText.empty() || end != delayText.data() + delayText.size() || ec == std::errc::invalid_argument) {
    error = "'" + std::string(delayText) + "' in '" + std::string(item) + "' is not a delay in milliseconds";
    return std::nullopt;
  }
  // A number too large for the parser is above the limit as well.
  const MacroDelay normal = NormaliseMacroDelay(ec == std::errc::result_out_of_range ? ~0ull : delay);
  if (normal.overMaximum) {
    error = FormatWithNumber(LoadLangText("MACRO_ACTION_ERR_DELAY_MAX", languageIndex), kMaxMacroDelay);
    return std::nullopt;
  }
  action.delay = normal.delay;
  return action;
}

}  // namespace

std::optional<std::vector<MacroAction>> ParseMacroActions(std::string_view text, int languageIndex,
                                                          std::string& error) {
  std::vector<MacroAction> actions;
  // Empty text is a valid list without actions, but an empty item is an error, so "H:down:20,"
  // fails at its trailing comma.
  if (text.empty()) return actions;
  std::size_t start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    // For the last item comma is npos, and substr cuts the oversized length to the end of the
    // text. Blanks around an item are not trimmed.
    const auto action = ParseAction(text.substr(start, comma - start), languageIndex, error);
    if (!action) return std::nullopt;
    if (actions.size() == kMaxMacroActions) {
      error = "a macro holds at most " + std::to_string(kMaxMacroActions) + " actions";
      return std::nullopt;
    }
    actions.push_back(*action);
    if (comma == std::string_view::npos) return actions;
    start = comma + 1;
  }
}

std::vector<std::uint16_t> KeysLeftDown(const std::vector<MacroAction>& actions) {
  std::vector<std::uint16_t> down;
  for (const MacroAction& a : actions) {
    // Erased on a press as well, so a key appears once and moves to the end when pressed again. A
    // down, B down, A down gives B, A; a following B up leaves A.
    std::erase(down, a.key);
    if (a.state == kMacroPress) down.push_back(a.key);
  }
  return down;
}

std::string FormatMacroAction(const MacroAction& action) {
  std::string key(KeyInfoOf(action.key).englishName);
  std::string unused;
  const auto back = ParseKeyCodeArgument(key, unused);
  // The name is used only if it leads back to this very code and holds no separator. A key sharing
  // its name with an earlier table row is written by code, such as 0x01E, since its name would
  // read back as the other key.
  if (key.empty() || key.find_first_of(",:") != std::string::npos || !back || *back != action.key) {
    char code[8];
    std::snprintf(code, sizeof code, "0x%03X", static_cast<unsigned>(action.key));
    key = code;
  }
  return key + ":" + std::string(action.state == kMacroRelease ? kRelease : kPress) + ":" +
         std::to_string(action.delay);
}

}  // namespace tarvolin
