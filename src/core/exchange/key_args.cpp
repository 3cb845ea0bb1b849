/*
 * Resolves the text naming a key to either a key code or a G key number. ParseKeyArgument tries
 * three readings in a fixed order: G key, hexadecimal code, then English name or alias.
 * ParseKeyCodeArgument runs the same steps and afterwards refuses G keys. Only when all readings
 * fail is the nearest known name looked up for the message.
 */
#include "core/exchange/key_args.h"

#include <array>
#include <charconv>
#include <vector>

#include "core/common/suggest.h"

#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"

namespace tarvolin {

namespace {

constexpr char kKeyHint[] =
    "give a key name as 'tarvolinctl keys' lists it, a key code such as 0x01E, or G1..G9";

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

// G1..G9; -1 when the text is not of that form.
int GKeyOfText(std::string_view text) {
  if (text.size() != 2 || AsciiLower(text[0]) != 'g' || text[1] < '1' || text[1] > '9') return -1;
  return text[1] - '1';
}

bool IsHexCode(std::string_view text) {
  // A bare "0x" is too short to count as a code and goes on to the name lookup instead.
  return text.size() > 2 && text[0] == '0' && AsciiLower(text[1]) == 'x';
}

// Key codes name rows one to one: 0x001..0x07F and 0x100..0x17F. Codes 0x080..0x0FF
// would alias the extended rows, codes from 0x180 wrap or name G keys.
bool IsKeyCodeOfARow(unsigned value) {
  return (value >= 0x001 && value <= 0x07F) || (value >= 0x100 && value <= 0x17F);
}

std::optional<KeyCode> ParseHexCode(std::string_view text, std::string& error) {
  // from_chars in base 16 does not accept the "0x" prefix, so it is cut off first. The caller has
  // checked through IsHexCode that at least one character follows it.
  const std::string_view digits = text.substr(2);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  if (ec != std::errc{} || end != digits.data() + digits.size()) {
    error = "'" + std::string(text) + "' is not a hexadecimal key code";
    return std::nullopt;
  }
  // Checked on the full unsigned before the cast, so a large value cannot be narrowed into a valid
  // code. For example, 0x17F passes, while 0x000, 0x080 and 0x180 are refused.
  if (!IsKeyCodeOfARow(value)) {
    error = "'" + std::string(text) + "' is not a key code (key codes are 0x001..0x07F and 0x100..0x17F)";
    return std::nullopt;
  }
  return static_cast<KeyCode>(value);
}

// Names users type for keys whose table name is short or an arrow sign.
struct KeyAlias {
  std::string_view name;
  KeyCode code;
};
constexpr std::array<KeyAlias, 10> kKeyAliases{{
    {"Escape", 0x001},
    {"Return", 0x01C},
    {"Up", 0x148},
    {"Down", 0x150},
    {"Left", 0x14B},
    {"Right", 0x14D},
    {"Up Arrow", 0x148},
    {"Down Arrow", 0x150},
    {"Left Arrow", 0x14B},
    {"Right Arrow", 0x14D},
}};

// First row in row order whose English name matches, then the aliases.
KeyCode KeyCodeOfEnglishName(std::string_view name) {
  // The table goes first, so an alias never overrides a key that carries the same name there. When
  // several rows share a name, the later ones can be reached only by their code.
  for (const auto& e : KeyTableEntries()) {
    if (EqualsIgnoringCase(e.info.englishName, name)) return e.code;
  }
  for (const auto& a : kKeyAliases) {
    if (EqualsIgnoringCase(a.name, name)) return a.code;
  }
  return kNoKey;
}

std::string SuggestKeyName(std::string_view text) {
  std::vector<std::string> names;
  for (const auto& e : KeyTableEntries()) names.emplace_back(e.info.englishName);
  for (const auto& a : kKeyAliases) names.emplace_back(a.name);
  // The candidates are the same names KeyCodeOfEnglishName accepts, aliases included. With no
  // close word the hint is empty and the message simply runs on to kKeyHint.
  const std::string closest = ClosestWord(text, names);
  return closest.empty() ? std::string() : " (did you mean '" + closest + "'?)";
}

}  // namespace

std::uint16_t KeyArgument::EntryIndex() const {
  return IsGKey() ? GKeyIndex(static_cast<std::size_t>(gKey)) : KeyRowOf(code);
}

std::optional<KeyArgument> ParseKeyArgument(std::string_view text, std::string& error) {
  // G keys come before the names, so "g3" is G key index 2 whatever the key table holds. Text
  // starting with 0x and at least one more character is settled as a code: if it is malformed, the
  // names are not tried.
  if (const int g = GKeyOfText(text); g >= 0) return KeyArgument{kNoKey, g};
  if (IsHexCode(text)) {
    const auto code = ParseHexCode(text, error);
    if (!code) return std::nullopt;
    return KeyArgument{*code, -1};
  }
  if (const KeyCode code = KeyCodeOfEnglishName(text); code != kNoKey) return KeyArgument{code, -1};
  error = "unknown key '" + std::string(text) + "'" + SuggestKeyName(text) + ": " + kKeyHint;
  return std::nullopt;
}

std::optional<KeyCode> ParseKeyCodeArgument(std::string_view text, std::string& error) {
  const auto key = ParseKeyArgument(text, error);
  if (!key) return std::nullopt;
  if (key->IsGKey()) {
    error = "'" + std::string(text) + "' is a G key; a key is needed here";
    return std::nullopt;
  }
  return key->code;
}

}  // namespace tarvolin
