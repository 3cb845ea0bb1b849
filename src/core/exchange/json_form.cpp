/*
 * Holds the checks, place names and text conversion that the JSON readers and writers share. A
 * reader calls ParseJsonText first, then CheckJsonForm, then CheckJsonFields for an object whose
 * members it knows. The place helpers build the path an error message begins with, each adding one
 * step to the place it is given.
 */
#include "core/exchange/json_form.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <vector>

namespace tarvolin {

// The dot is left out at the top: "version" under "" stays "version", while "record" under
// "lighting[0]" becomes "lighting[0].record".
std::string MemberPlace(std::string_view place, std::string_view name) {
  return fmt::format("{}{}{}", place, place.empty() ? "" : ".", name);
}

std::string QuotedPlace(std::string_view place, std::string_view name) {
  return fmt::format("{}{}\"{}\"", place, place.empty() ? "" : ".", name);
}

std::string ItemPlace(std::string_view place, std::size_t index) { return fmt::format("{}[{}]", place, index); }

int CheckJsonForm(const Json& top, std::string_view format, std::string& error) {
  if (!top.is_object()) {
    error = "the file is no JSON object";
    return kJsonBad;
  }
  const auto f = top.find("format");
  if (f == top.end() || !f->is_string()) {
    error = "format: missing; a Tarvolin file says \"format\": \"tarvolin-profile\" or \"tarvolin-backup\"";
    return kJsonBad;
  }
  const std::string given = f->get<std::string>();
  // The format is settled before the version is looked at, so a file of the other kind is
  // recognised whatever version it states.
  if (given != format) {
    if (given == kProfileFormat || given == kBackupFormat) {
      error = given == kBackupFormat ? "this is a backup of the whole keyboard, not a profile file"
                                     : "this is a profile file, not a backup of the whole keyboard";
      return kJsonOtherKind;
    }
    error = fmt::format("format: \"{}\" is no Tarvolin file format", given);
    return kJsonBad;
  }
  const auto v = top.find("version");
  // Integers of either sign pass, so 0 and -1 get the message about an unknown version below; 1.0
  // and "1" are refused here.
  if (v == top.end() || !v->is_number_integer()) {
    error = "version: missing or not a whole number";
    return kJsonBad;
  }
  const auto version = v->get<long long>();
  if (version > kJsonFormVersion) {
    error = fmt::format("version: the file is of version {}, made by a later Tarvolin; this one reads version {}",
                        version, kJsonFormVersion);
    return kJsonBad;
  }
  if (version < kJsonFormVersion) {
    error = fmt::format("version: {} is no version of this format (the first is {})", version, kJsonFormVersion);
    return kJsonBad;
  }
  return kJsonOk;
}

int CheckJsonFields(const Json& object, std::string_view place, std::initializer_list<std::string_view> known,
                    std::string& error) {
  if (!object.is_object()) {
    error = fmt::format("{}: not an object", place.empty() ? "the file" : place);
    return kJsonBad;
  }
  for (const auto& [name, value] : object.items()) {
    // Catches only surplus names. A missing field passes, and the reader of that field has to
    // report it.
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      error = fmt::format("{}: unknown field", QuotedPlace(place, name));
      return kJsonBad;
    }
  }
  return kJsonOk;
}

int ParseJsonText(std::string_view text, Json& out, std::string& error) {
  // A name given twice in one object would silently lose one of its lines.
  std::vector<std::set<std::string>> names;
  std::string twice;
  const Json::parser_callback_t seen = [&names, &twice](int, Json::parse_event_t event, Json& parsed) {
    // One set of names for each object still open, so {"a": {"x": 1}, "b": {"x": 2}} is fine: the
    // two x belong to different sets.
    if (event == Json::parse_event_t::object_start) names.emplace_back();
    if (event == Json::parse_event_t::object_end && !names.empty()) names.pop_back();
    // Only the first repeated name is kept for the message.
    if (event == Json::parse_event_t::key && !names.empty() && !names.back().insert(parsed.get<std::string>()).second &&
        twice.empty()) {
      twice = parsed.get<std::string>();
    }
    return true;
  };
  try {
    // When parsing throws, `out` keeps its old value; when a name was given twice, it has already
    // been replaced, so the result code must be checked before `out` is used.
    out = Json::parse(text.begin(), text.end(), seen);
  } catch (const Json::exception& e) {
    error = fmt::format("not JSON: {}", e.what());
    return kJsonBad;
  }
  if (!twice.empty()) {
    error = fmt::format("\"{}\": given twice in one object", twice);
    return kJsonBad;
  }
  return kJsonOk;
}

bool DumpJsonText(const Json& value, std::string& out) {
  try {
    // The strict handler makes dump throw on invalid UTF-8 instead of replacing the bytes, so a
    // damaged string is reported and `out` stays as it was.
    out = value.dump(2, ' ', false, Json::error_handler_t::strict) + "\n";
    return true;
  } catch (const Json::exception&) {
    return false;
  }
}

}  // namespace tarvolin
