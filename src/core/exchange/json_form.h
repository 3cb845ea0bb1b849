#pragma once
// What the JSON forms (profile file, whole-keyboard backup) share: the format
// words, the version, the refusal of fields nobody wrote, and the layout with one
// entry per line, so that a diff of two files shows one line per changed key.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tarvolin {

using Json = nlohmann::ordered_json;  // members stay in the order they were written

inline constexpr int kJsonFormVersion = 1;
inline constexpr std::string_view kProfileFormat = "tarvolin-profile";
inline constexpr std::string_view kBackupFormat = "tarvolin-backup";

// Results of the readers and writers of the JSON forms.
inline constexpr int kJsonOk = 1;
inline constexpr int kJsonBad = 0;         // `error` names the place and the fault
inline constexpr int kJsonOtherKind = -4;  // a backup where a profile was wanted, or the reverse

// "format" and "version" of the top object: kJsonOk, kJsonOtherKind for the
// other known format, else kJsonBad with `error` set.
int CheckJsonForm(const Json& top, std::string_view format, std::string& error);

// kJsonBad with `error` ("profiles[0].colour": unknown field) when `object` is no
// object or has a member not in `known`. `place` is the object's own place ("" for
// the top).
int CheckJsonFields(const Json& object, std::string_view place, std::initializer_list<std::string_view> known,
                    std::string& error);

// The place of a member or item: place.name for a field of the format,
// place."name" for a name the file chose (a key, an unknown field), place[i].
std::string MemberPlace(std::string_view place, std::string_view name);
std::string QuotedPlace(std::string_view place, std::string_view name);
std::string ItemPlace(std::string_view place, std::size_t index);

// Parses text into `out`; kJsonBad with the line and column in `error`.
int ParseJsonText(std::string_view text, Json& out, std::string& error);
// Two-space indentation, every member and item on a line of its own, UTF-8 as is.
// False when a string is not valid UTF-8.
bool DumpJsonText(const Json& value, std::string& out);

}  // namespace tarvolin
