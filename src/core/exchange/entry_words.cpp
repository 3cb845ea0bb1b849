/*
 * Translates key assignment entries, entry positions and macro actions into words and back. The
 * writing side tests its candidates with the parsers: a word is used when it reads back as the
 * same thing, and otherwise the bytes are written as raw hex or the position as a hex index. A
 * change to a parser can therefore change what is written. Reading an entry takes two steps:
 * ParseEntryWord gives what the word says, and EntryOfWord completes it for its place in the
 * table.
 */
#include "core/exchange/entry_words.h"

#include <fmt/format.h>

#include <array>
#include <charconv>

#include "core/common/hex.h"
#include "core/exchange/key_action_args.h"
#include "core/exchange/key_args.h"
#include "core/exchange/macro_args.h"
#include "core/keys/key_lists.h"
#include "core/keys/key_table.h"
#include "core/lang/language.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

constexpr std::string_view kIndexPrefix = "index 0x";
constexpr std::string_view kRawPrefix = "raw:";
constexpr std::string_view kStopMacro = "stop-macro";
constexpr std::string_view kProgramPrefix = "program:";
constexpr std::string_view kTextPrefix = "text:";
constexpr std::string_view kMacroPrefix = "macro:";
constexpr std::string_view kKeyPrefix = "key:";

// Accepts a number only when it fills the whole text: "12x", an empty text and a value too large
// for T, such as 70000 for 16 bits, give nullopt.
template <typename T>
std::optional<T> Number(std::string_view text, int base = 10) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string RawWord(Bytes bytes) { return std::string(kRawPrefix) + ToHex(bytes); }

// The length must match exactly: 32 hex digits for a 16-byte entry, 16 for an 8-byte action.
std::optional<std::vector<std::uint8_t>> RawBytes(std::string_view word, std::size_t size) {
  if (word.substr(0, kRawPrefix.size()) != kRawPrefix) return std::nullopt;
  auto bytes = FromHex(word.substr(kRawPrefix.size()));
  if (!bytes || bytes->size() != size) return std::nullopt;
  return bytes;
}

// The words of 'key set' for the types it offers; empty when the value is out of
// their reach (the caller then writes the entry raw).
std::string EditorWord(const KeyAssignment& e) {
  switch (e.type) {
    case kAssignDefault: return "default";
    case kAssignDisabled: return "disabled";
    case kAssignStopMacro: return std::string(kStopMacro);
    // Stored from 0 but written from 1: value 0 becomes "function:1".
    case kAssignFunctionKey: return e.value < kFunctionKeyCount ? fmt::format("function:{}", e.value + 1) : "";
    case kAssignMediaKey:
      if (e.value >= kMediaKeyCount) return "";
      return fmt::format("media:{}", KeyInfoOf(MediaKeyList()[e.value].code).englishName);
    case kAssignSingleKey: {
      if (e.value > 0xFFFF) return "";
      const auto code = static_cast<KeyCode>(e.value);
      // Each mouse word is parsed to learn its key code, so the codes are not repeated here. This
      // comes before the key names, so a mouse code gets its mouse word.
      for (const char* mouse : {"left", "right", "middle", "wheel-up", "wheel-down"}) {
        std::string word = std::string("mouse:") + mouse, unused;
        const auto edit = ParseKeyAction(word, unused);
        if (edit && edit->value == code) return word;
      }
      const std::string name(KeyInfoOf(code).englishName);
      std::string unused;
      const auto back = ParseKeyCodeArgument(name, unused);
      // A name that is empty, unknown to the parser or read as another key gives way to the code
      // in hex: 0x2A is written "key:0x02A".
      if (!name.empty() && back && *back == code) return std::string(kKeyPrefix) + name;
      return fmt::format("{}0x{:03X}", kKeyPrefix, code);
    }
    default: return "";
  }
}

}  // namespace

std::string EntryIndexName(int index) {
  if (index >= 0 && index < static_cast<int>(kKeyRowCount)) {
    const std::string name(KeyInfoOf(KeyCodeOfRow(static_cast<std::uint8_t>(index))).englishName);
    std::string unused;
    const auto back = ParseKeyArgument(name, unused);
    // A name that itself began with "index 0x" would be taken by EntryIndexOfName for a hex index,
    // so it is not used.
    if (!name.empty() && name.substr(0, kIndexPrefix.size()) != kIndexPrefix && back && back->EntryIndex() == index) {
      return name;
    }
  }
  const int n = index - kGKeyIndexBase;
  if (n >= 0 && n < static_cast<int>(kGKeyButtonCount)) return fmt::format("G{}", n + 1);
  return fmt::format("{}{:03X}", kIndexPrefix, index);
}

std::optional<int> EntryIndexOfName(std::string_view name) {
  if (name.substr(0, kIndexPrefix.size()) == kIndexPrefix) {
    // The digits after the prefix are hex: "index 0x1AB" is 427. An index at or past the end of a
    // table is refused, so the result can be used to address an entry.
    const auto index = Number<unsigned>(name.substr(kIndexPrefix.size()), 16);
    if (index && *index < static_cast<unsigned>(kEntriesPerTable)) return static_cast<int>(*index);
    return std::nullopt;
  }
  std::string unused;
  const auto key = ParseKeyArgument(name, unused);
  if (!key) return std::nullopt;
  return key->EntryIndex();
}

std::string EntryWordOf(const KeyAssignment& e, int index, const TextSlot& text) {
  // Entries that carry text are written from the text slot alone; their value and extra do not
  // show in the word. An empty slot gives the bare prefix.
  if (CarriesText(e.type)) {
    const std::string utf8 = Utf8OfUtf16(text ? *text : std::u16string());
    return std::string(e.type == kAssignLaunchProgram ? kProgramPrefix : kTextPrefix) + utf8;
  }
  if (e.type == kAssignPlayMacro && e.value >= kMinMacroId && e.value <= kMaxMacroId) {
    // On an entry whose G identifier is 0, macro 7 with extra 0 is "macro:7" and with extra 3
    // "macro:7:3". Leaving out the extra is possible because EntryOfWord fills in the same
    // identifier.
    if (e.extra == GIdentifierOfIndex(index)) return fmt::format("{}{}", kMacroPrefix, e.value);
    return fmt::format("{}{}:{}", kMacroPrefix, e.value, e.extra);
  }
  // Only a word that reads back as the same type and value is written.
  const std::string word = EditorWord(e);
  std::string unused;
  // Only type and value are compared. An entry whose extra or reserved bytes are unusual still
  // gets its plain word, without a sign of them.
  const auto back = word.empty() ? std::nullopt : ParseEntryWord(word, unused);
  if (back && back->entry.type == e.type && back->entry.value == e.value) return word;
  std::array<std::uint8_t, kKeyAssignmentSize> bytes{};
  WriteKeyAssignment(bytes, e);
  return RawWord(bytes);
}

// The forms known only here are taken first; whatever is left goes to ParseKeyAction, the parser
// of the key editor's words.
std::optional<EntryWord> ParseEntryWord(std::string_view word, std::string& error) {
  EntryWord out;
  if (word.substr(0, kRawPrefix.size()) == kRawPrefix) {
    const auto bytes = RawBytes(word, kKeyAssignmentSize);
    if (!bytes) {
      error = fmt::format("\"{}\" is not raw: and 32 hex digits", word);
      return std::nullopt;
    }
    // RawBytes has let through exactly the size of one entry, which this dereference relies on.
    out.entry = *ReadKeyAssignment(*bytes);
    out.raw = true;
    return out;
  }
  if (word == kStopMacro) {
    out.entry.type = kAssignStopMacro;
    return out;
  }
  for (const auto& [prefix, type] : {std::pair{kProgramPrefix, kAssignLaunchProgram}, std::pair{kTextPrefix, kAssignTextBlock}}) {
    if (word.substr(0, prefix.size()) != prefix) continue;
    out.entry.type = type;
    // The text is the whole remainder of the word, further colons and spaces included: "text:a: b"
    // holds "a: b".
    out.text = Utf16OfUtf8(word.substr(prefix.size()));
    if (out.text.find(u'\0') != std::u16string::npos) {
      error = "a text may not hold a NUL character";
      return std::nullopt;
    }
    return out;
  }
  if (word.substr(0, kMacroPrefix.size()) == kMacroPrefix) {
    // macro:ID[:EXTRA]: the entry's cycle count or G identifier may follow.
    const std::string_view rest = word.substr(kMacroPrefix.size());
    const auto colon = rest.find(':');
    const auto id = Number<std::uint16_t>(rest.substr(0, colon));
    const auto extra = colon == std::string_view::npos ? std::optional<std::uint16_t>() : Number<std::uint16_t>(rest.substr(colon + 1));
    // A colon promises a number: "7" and "7:3" pass, while "7:" and "7:3:1" are refused because
    // what follows the first colon is not a number.
    if (!id || *id < kMinMacroId || *id > kMaxMacroId || (colon != std::string_view::npos && !extra)) {
      error = fmt::format("bad macro \"{}\": give macro:ID (1..100), optionally :CYCLES", rest);
      return std::nullopt;
    }
    out.entry.type = kAssignPlayMacro;
    out.entry.value = *id;
    out.extra = extra;
    return out;
  }
  if (word.substr(0, kKeyPrefix.size()) == kKeyPrefix) {
    const std::string_view name = word.substr(kKeyPrefix.size());
    std::string unused;
    // Done only for an error that names the key; the result is dropped and ParseKeyAction below
    // reads the word again.
    if (!ParseKeyCodeArgument(name, unused)) {
      error = fmt::format("unknown key \"{}\"", name);
      return std::nullopt;
    }
  }
  const auto edit = ParseKeyAction(word, error);
  if (!edit) return std::nullopt;
  out.entry.type = edit->type;
  out.entry.value = edit->value;
  return out;
}

KeyAssignment EntryOfWord(const EntryWord& word, int index) {
  // A raw entry is returned as given, whatever the index, since its bytes already include the
  // extra.
  if (word.raw) return word.entry;
  KeyAssignment e;
  e.type = word.entry.type;
  e.value = CarriesText(e.type) ? 0 : word.entry.value;
  // An extra given in the word wins even when it is 0; the G identifier fills in only where the
  // word names none.
  e.extra = word.extra.value_or(GIdentifierOfIndex(index));
  return e;
}

std::string ActionWordOf(const MacroAction& action) {
  const std::string word = FormatMacroAction(action);
  std::string unused;
  const auto back = ParseActionWord(word, unused);
  if (back && *back == action) return word;
  std::array<std::uint8_t, kMacroActionSize> bytes{};
  // Little-endian: delay in bytes 0 to 3, key in 4 and 5, state in 6 and 7, as ParseActionWord
  // reads them. Delay 10, key 4 and state 1 give 0A 00 00 00 04 00 01 00.
  PutU32LE(bytes, 0, action.delay);
  PutU16LE(bytes, 4, action.key);
  PutU16LE(bytes, 6, action.state);
  return RawWord(bytes);
}

std::optional<MacroAction> ParseActionWord(std::string_view word, std::string& error) {
  if (word.substr(0, kRawPrefix.size()) == kRawPrefix) {
    const auto bytes = RawBytes(word, kMacroActionSize);
    if (!bytes) {
      error = fmt::format("\"{}\" is not raw: and 16 hex digits", word);
      return std::nullopt;
    }
    return MacroAction{*GetU32LE(*bytes, 0), *GetU16LE(*bytes, 4), *GetU16LE(*bytes, 6)};
  }
  // A comma is refused before parsing, so that a list of actions gets a message of its own.
  if (word.find(',') != std::string_view::npos) {
    error = fmt::format("\"{}\" is more than one action: give one per list item", word);
    return std::nullopt;
  }
  const auto actions = ParseMacroActions(word, GetLanguageIndex(), error);
  if (!actions) return std::nullopt;
  // Even without a comma the parser's result may not be exactly one action, and front() below
  // needs one.
  if (actions->size() != 1) {
    error = "an action is KEY:down:DELAY or KEY:up:DELAY";
    return std::nullopt;
  }
  return actions->front();
}

}  // namespace tarvolin
