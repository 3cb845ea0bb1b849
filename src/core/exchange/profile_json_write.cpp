// A configuration file's bytes to the fields of its JSON form.
#include <algorithm>

#include "core/document/document_file.h"
#include "core/exchange/byte_patches.h"
#include "core/exchange/entry_words.h"
#include "core/exchange/profile_json.h"
#include "core/keys/key_lists.h"
#include "core/platform/utf16_text.h"

namespace tarvolin {

namespace {

// Whether the G entries at factory state of table `t` carry their G identifier
// in extra: a read-back and table 0 of a new document do, tables 1..3 of a new
// document do not. The more common of the two wins; patches carry the rest.
bool GIdentifiersOf(const Document& d, int t) {
  int with = 0;
  int without = 0;
  for (std::size_t n = 0; n < kGKeyEntryCount; ++n) {
    const KeyAssignment& e = d.base->entries[static_cast<std::size_t>(GlobalEntryNumber(t, GKeyIndex(n)))];
    if (e.type != kAssignDefault || e.value != 0 || e.switchMark != 0 || e.reserved != 0) continue;
    if (e.extra == GKeyIdentifier(n)) ++with;
    if (e.extra == 0) ++without;
  }
  return with >= without;
}

Json TableJson(const Document& d, int t) {
  Json table = Json::object();
  const bool gIdentifiers = GIdentifiersOf(d, t);
  if (!gIdentifiers) table["G identifiers"] = false;
  Json keys = Json::object();
  for (int i = 0; i < kEntriesPerTable; ++i) {
    const auto g = static_cast<std::size_t>(GlobalEntryNumber(t, i));
    const KeyAssignment& e = d.base->entries[g];
    KeyAssignment factory;
    factory.extra = gIdentifiers ? GIdentifierOfIndex(i) : 0;
    if (e == factory) continue;
    keys[EntryIndexName(i)] = EntryWordOf(e, i, d.texts[g]);
  }
  table["keys"] = std::move(keys);
  return table;
}

Json MacroJson(const MacroRecord& m) {
  Json actions = Json::array();
  for (const MacroAction& a : m.actions) actions.push_back(ActionWordOf(a));
  Json macro = Json::object();
  macro["id"] = m.id;
  macro["name"] = Utf8OfUtf16(m.name);
  macro["cycles"] = m.cycles;
  macro["actions"] = std::move(actions);
  return macro;
}

}  // namespace

int WriteDocumentFields(Bytes file, Json& out, std::string& error) {
  Document d;
  if (DecodeDocument(file, d) != 1) {
    error = "not a valid configuration file";
    return kJsonBad;
  }
  Json fields = Json::object();
  fields["profiles"] = Json::array();
  for (int t = 0; t < kHardwareProfileCount; ++t) fields["profiles"].push_back(TableJson(d, t));
  Json spare = TableJson(d, kHardwareProfileCount);
  if (!spare["keys"].empty() || spare.contains("G identifiers")) fields["table 3"] = std::move(spare);
  fields["macros"] = Json::array();
  for (const MacroRecord& m : d.macros) fields["macros"].push_back(MacroJson(m));

  // What the words give; the difference to the file travels as patches.
  std::vector<std::uint8_t> said;
  std::vector<std::string> warnings;
  if (ReadDocumentFields(fields, "", said, error, warnings) != kJsonOk) return kJsonBad;
  if (!std::equal(said.begin(), said.end(), file.begin(), file.end())) {
    if (file.size() > said.size() + kMaxRawGrowth) {
      error = "the file holds too many bytes after its stated end to be written as JSON";
      return kJsonBad;
    }
    Json raw = Json::object();
    raw["canonical size"] = said.size();
    raw["size"] = file.size();
    said.resize(file.size(), 0);
    raw["patches"] = DiffPatches(said, file);
    fields["raw"] = std::move(raw);
    if (ReadDocumentFields(fields, "", said, error, warnings) != kJsonOk ||
        !std::equal(said.begin(), said.end(), file.begin(), file.end())) {
      error = "the file cannot be written as JSON without loss";
      return kJsonBad;
    }
  }
  for (auto& [name, value] : fields.items()) out[name] = std::move(value);
  return kJsonOk;
}

int ProfileJsonOfFile(Bytes file, std::string& json, std::string& error) {
  Json top = Json::object();
  top["format"] = kProfileFormat;
  top["version"] = kJsonFormVersion;
  if (WriteDocumentFields(file, top, error) != kJsonOk) return kJsonBad;
  std::string text;
  std::vector<std::uint8_t> back;
  std::vector<std::string> warnings;
  // A text that is not valid UTF-16 has no UTF-8 form that reads back the same.
  if (!DumpJsonText(top, text) || FileOfProfileJson(text, back, error, warnings) != kJsonOk ||
      !std::equal(back.begin(), back.end(), file.begin(), file.end())) {
    error = "the file holds a text that cannot be written as JSON without loss";
    return kJsonBad;
  }
  json = std::move(text);
  return kJsonOk;
}

}  // namespace tarvolin
