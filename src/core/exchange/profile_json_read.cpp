// The fields of a JSON profile to the file form, every fault named by its place.
#include <fmt/format.h>

#include <map>
#include <new>

#include "core/document/document_file.h"
#include "core/exchange/byte_patches.h"
#include "core/exchange/entry_words.h"
#include "core/exchange/profile_json.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// Turns parsed JSON into a Document: ReadAll walks the profiles and macros and hands each one to
// Table or Macro. The first fault ends the walk with false and error set; the Document is then
// only partly filled and must be dropped.
struct Reader {
  std::string& error;

  bool Fail(std::string_view place, std::string_view what) {
    error = fmt::format("{}: {}", place, what);
    return false;
  }

  // Fills key table t of d, where t is 0..2 for the hardware profiles and kHardwareProfileCount
  // for "table 3". Every entry is first set to factory state and the named keys are laid over it,
  // so a key left out of the JSON means factory state, not "unchanged".
  bool Table(const Json& in, const std::string& place, int t, Document& d) {
    if (CheckJsonFields(in, place, {"G identifiers", "keys"}, error) != kJsonOk) return false;
    bool gIdentifiers = true;
    if (const auto flag = in.find("G identifiers"); flag != in.end()) {
      if (!flag->is_boolean()) return Fail(MemberPlace(place, "G identifiers"), "true or false");
      gIdentifiers = flag->get<bool>();
    }
    for (int i = 0; i < kEntriesPerTable; ++i) {
      KeyAssignment factory;
      // Must build the same factory entry as TableJson in the writer, which leaves out the entries
      // equal to it; otherwise a left-out key would read back differently.
      factory.extra = gIdentifiers ? GIdentifierOfIndex(i) : 0;
      d.base->entries[static_cast<std::size_t>(GlobalEntryNumber(t, i))] = factory;
    }
    const auto keys = in.find("keys");
    const std::string keysPlace = MemberPlace(place, "keys");
    if (keys == in.end() || !keys->is_object()) return Fail(keysPlace, "missing or not an object");
    std::map<int, std::string> named;  // index -> the name that set it
    for (const auto& [name, value] : keys->items()) {
      const std::string at = QuotedPlace(keysPlace, name);
      const auto index = EntryIndexOfName(name);
      if (!index) return Fail(at, fmt::format("unknown key \"{}\"", name));
      // Two different names may resolve to one index. emplace keeps the first, and the error names
      // it instead of letting the later one win.
      if (const auto [it, fresh] = named.emplace(*index, name); !fresh) {
        return Fail(at, fmt::format("the same key as \"{}\"", it->second));
      }
      if (!value.is_string()) return Fail(at, "not a string");
      std::string why;
      const auto word = ParseEntryWord(value.get<std::string>(), why);
      if (!word) return Fail(at, why);
      const auto g = static_cast<std::size_t>(GlobalEntryNumber(t, *index));
      d.base->entries[g] = EntryOfWord(*word, *index);
      // The text is stored under the same global number as its entry. A raw word sets the entry
      // alone, even when its type is one that carries text.
      if (CarriesText(d.base->entries[g].type) && !word->raw) d.texts[g] = word->text;
    }
    return true;
  }

  // "id" and "actions" are required; "name" and "cycles" may be missing, and m then keeps the
  // values it came with.
  bool Macro(const Json& in, const std::string& place, MacroRecord& m) {
    if (CheckJsonFields(in, place, {"id", "name", "cycles", "actions"}, error) != kJsonOk) return false;
    const auto id = in.find("id");
    if (id == in.end() || !id->is_number_unsigned() || id->get<unsigned long long>() > 0xFFFF) {
      return Fail(MemberPlace(place, "id"), "missing or not a whole number 1..100");
    }
    m.id = id->get<std::uint16_t>();
    if (const auto name = in.find("name"); name != in.end()) {
      if (!name->is_string()) return Fail(MemberPlace(place, "name"), "not a string");
      m.name = Utf16OfUtf8(name->get<std::string>());
      // The length is taken after the conversion, so it counts UTF-16 units: an emoji outside the
      // basic plane takes two.
      if (m.name.size() > kMaxMacroNameChars || m.name.find(u'\0') != std::u16string::npos) {
        return Fail(MemberPlace(place, "name"), fmt::format("longer than {} characters or holding a NUL", kMaxMacroNameChars));
      }
    }
    if (const auto cycles = in.find("cycles"); cycles != in.end()) {
      if (!cycles->is_number_unsigned() || cycles->get<unsigned long long>() > kMaxMacroCycles) {
        return Fail(MemberPlace(place, "cycles"), "not a whole number 1..255");
      }
      m.cycles = cycles->get<std::uint8_t>();
    }
    const auto actions = in.find("actions");
    const std::string actionsPlace = MemberPlace(place, "actions");
    if (actions == in.end() || !actions->is_array()) return Fail(actionsPlace, "missing or not a list");
    if (actions->size() > kMaxMacroActions) return Fail(actionsPlace, fmt::format("more than {} actions", kMaxMacroActions));
    for (std::size_t i = 0; i < actions->size(); ++i) {
      const Json& a = (*actions)[i];
      if (!a.is_string()) return Fail(ItemPlace(actionsPlace, i), "not a string");
      std::string why;
      const auto action = ParseActionWord(a.get<std::string>(), why);
      if (!action) return Fail(ItemPlace(actionsPlace, i), why);
      m.actions.push_back(*action);
    }
    return true;
  }

  // Does not look for unknown members of in; FileOfProfileJson does that beforehand, where
  // "format" and "version" are allowed too.
  bool ReadAll(const Json& in, std::string_view place, Document& d) {
    const auto profiles = in.find("profiles");
    const std::string profilesPlace = MemberPlace(place, "profiles");
    if (profiles == in.end() || !profiles->is_array() || profiles->size() != kHardwareProfileCount) {
      return Fail(profilesPlace, "missing or not a list of three profiles");
    }
    for (int t = 0; t < kHardwareProfileCount; ++t) {
      if (!Table((*profiles)[static_cast<std::size_t>(t)], ItemPlace(profilesPlace, static_cast<std::size_t>(t)), t, d)) return false;
    }
    if (const auto spare = in.find("table 3"); spare != in.end()) {
      if (!Table(*spare, MemberPlace(place, "table 3"), kHardwareProfileCount, d)) return false;
    } else {
      // The writer omits table 3 when it is all factory state with G identifiers. Running Table on
      // an empty key list sets exactly that state, and this input holds nothing that could fail,
      // so the result is not looked at.
      Json empty = {{"keys", Json::object()}};
      Table(empty, "", kHardwareProfileCount, d);
    }
    const auto macros = in.find("macros");
    const std::string macrosPlace = MemberPlace(place, "macros");
    if (macros == in.end() || !macros->is_array()) return Fail(macrosPlace, "missing or not a list");
    if (macros->size() > kMaxMacros) return Fail(macrosPlace, fmt::format("more than {} macros", kMaxMacros));
    for (std::size_t i = 0; i < macros->size(); ++i) {
      MacroRecord m;
      if (!Macro((*macros)[i], ItemPlace(macrosPlace, i), m)) return false;
      d.macros.push_back(std::move(m));
    }
    return true;
  }
};

std::string RawPlace(std::string_view place, std::string_view member) {
  return MemberPlace(MemberPlace(place, "raw"), member);
}

// The patches of "raw" over the bytes the words gave.
bool ApplyRaw(const Json& raw, std::string_view place, std::vector<std::uint8_t>& bytes, std::string& error,
              std::vector<std::string>& warnings) {
  const std::string rawPlace = MemberPlace(place, "raw");
  if (CheckJsonFields(raw, rawPlace, {"canonical size", "size", "patches"}, error) != kJsonOk) return false;
  const auto said = raw.find("canonical size");
  const auto size = raw.find("size");
  const auto patches = raw.find("patches");
  if (said == raw.end() || !said->is_number_unsigned()) {
    error = RawPlace(place, "canonical size") + ": missing or not a whole number";
    return false;
  }
  // The unsigned test turns away negative numbers and fractions. The limit is tested before the
  // resize below, so "size" cannot ask for an arbitrarily large buffer; the writer keeps to the
  // same kMaxRawGrowth.
  if (size == raw.end() || !size->is_number_unsigned() || size->get<unsigned long long>() > bytes.size() + kMaxRawGrowth) {
    error = RawPlace(place, "size") + ": missing, not a whole number, or too large";
    return false;
  }
  if (patches == raw.end() || !patches->is_array() ||
      !std::all_of(patches->begin(), patches->end(), [](const Json& p) { return p.is_string(); })) {
    error = RawPlace(place, "patches") + ": missing or not a list of strings";
    return false;
  }
  // "canonical size" is the length the words gave when the JSON was written. If they now give
  // another, say 120 bytes instead of 100 after a macro was added, the patch offsets no longer
  // fit, so the patches and "size" are ignored with a warning and the bytes stay as the words gave
  // them.
  if (said->get<unsigned long long>() != bytes.size()) {
    warnings.push_back(fmt::format("{}: the file was edited; {} patches of bytes without a name were left out",
                                   rawPlace, patches->size()));
    return true;
  }
  // The writer pads with zeros in the same way before it takes the difference, so the patches
  // start from equal bytes: with 100 canonical bytes and a size of 104, bytes 100..103 begin as 0.
  // A smaller size cuts the tail.
  bytes.resize(size->get<std::size_t>(), 0);
  const PatchOutcome outcome = ApplyPatches(patches->get<std::vector<std::string>>(), bytes);
  if (!outcome.wellFormed) {
    error = RawPlace(place, "patches") + ": a patch is not \"OFFSET FROM TO\" inside the file";
    return false;
  }
  if (outcome.skipped != 0) {
    warnings.push_back(fmt::format("{}: {} patches of bytes without a name lay where the file was edited and were left out",
                                   rawPlace, outcome.skipped));
  }
  return true;
}

}  // namespace

// Encodes the words first and lays the "raw" patches over the result. file is replaced only at the
// very end, so it keeps its contents on kJsonBad. WriteDocumentFields calls this to learn what its
// own words give, so a change here also changes which patches get written.
int ReadDocumentFields(const Json& in, std::string_view place, std::vector<std::uint8_t>& file, std::string& error,
                       std::vector<std::string>& warnings) {
  try {
    Document d = NewDocumentValue();
    Reader reader{error};
    if (!reader.ReadAll(in, place, d)) return kJsonBad;
    std::vector<std::uint8_t> bytes;
    if (EncodeDocument(d, bytes) != 1) {
      error = "the texts are too large for a configuration file";
      return kJsonBad;
    }
    if (const auto raw = in.find("raw"); raw != in.end()) {
      if (!ApplyRaw(*raw, place, bytes, error, warnings)) return kJsonBad;
      // Patches change bytes without regard to the file's structure, so the result is decoded once
      // more; check serves no other purpose.
      Document check;
      if (DecodeDocument(bytes, check) != 1) {
        error = MemberPlace(place, "raw") + ": the patches make no valid configuration file";
        return kJsonBad;
      }
    }
    file = std::move(bytes);
    return kJsonOk;
  } catch (const std::bad_alloc&) {
    error = "not enough memory";
    return kJsonBad;
  }
}

int FileOfProfileJson(std::string_view json, std::vector<std::uint8_t>& file, std::string& error,
                      std::vector<std::string>& warnings) {
  Json top;
  if (ParseJsonText(json, top, error) != kJsonOk) return kJsonBad;
  if (const int form = CheckJsonForm(top, kProfileFormat, error); form != kJsonOk) return form;
  if (CheckJsonFields(top, "", {"format", "version", "profiles", "table 3", "macros", "raw"}, error) != kJsonOk) {
    return kJsonBad;
  }
  return ReadDocumentFields(top, "", file, error, warnings);
}

}  // namespace tarvolin
