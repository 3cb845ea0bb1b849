#pragma once
// The configuration document in its JSON form, the text twin of the "*.tvl" file:
//
//   {"format": "tarvolin-profile", "version": 1,
//    "profiles": [{"keys": {"A": "key:B", "G1": "macro:1"}}, x3],
//    "macros": [{"id": 1, "name": "Greet", "cycles": 1, "actions": ["H:down:20", ...]}],
//    "raw": {...}}
//
// Keys are named as 'tarvolinctl keys' prints them and do what the words of
// entry_words.h say; a key at its factory state is left out. A profile whose G
// keys at factory state carry no G identifier (a new document's tables 1..3) says
// "G identifiers": false; the fourth key table, never sent to the keyboard, is
// "table 3" when not empty. Whatever the words do not say (reserved bytes, a
// header flag, text offsets, bytes after the stated total) travels in "raw" as
// byte patches against the file the words give (byte_patches.h), so a file
// converts to JSON and back byte for byte.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/exchange/json_form.h"

namespace tarvolin {

// Bytes after the end the words give that "raw" may carry: a file with more
// trailing bytes than this is not written as JSON, and a JSON form may not ask
// for more (its "size" is allocated).
inline constexpr std::size_t kMaxRawGrowth = 1 << 20;

// The fields of a document ("profiles", "table 3", "macros", "raw") added to
// `out` from a file form. kJsonBad with `error` when the bytes are no valid
// configuration file or would not read back identically.
int WriteDocumentFields(Bytes file, Json& out, std::string& error);
// The file form those fields give; anything else in `in` is the caller's. Fields
// are named from `place`. Patches that no longer fit an edited file are left out,
// and `warnings` says how many.
int ReadDocumentFields(const Json& in, std::string_view place, std::vector<std::uint8_t>& file, std::string& error,
                       std::vector<std::string>& warnings);

// Whole JSON profile files.
int ProfileJsonOfFile(Bytes file, std::string& json, std::string& error);
int FileOfProfileJson(std::string_view json, std::vector<std::uint8_t>& file, std::string& error,
                      std::vector<std::string>& warnings);

}  // namespace tarvolin
