#pragma once
// Configuration files of either kind, chosen by the name's extension: "*.json"
// is the JSON form (profile_json.h), anything else the binary file form.
#include <cstdint>
#include <string>
#include <vector>

namespace tarvolin {

// True for a name ending in ".json" (any letter case).
bool IsJsonPath(const std::string& path);

// The file form of a configuration file of either kind. kJsonOk; kJsonBad with
// `error` naming the place of the fault (for a JSON file) or the reason;
// kJsonOtherKind for a backup of the whole keyboard. Patches left out of an
// edited JSON file are reported in `warnings`.
int ReadConfigFileBytes(const std::string& path, std::vector<std::uint8_t>& file, std::string& error,
                        std::vector<std::string>& warnings);

// Writes a file form to `path` in the kind its name asks for, atomically.
// kJsonOk, or kJsonBad with `error` (nothing written).
int WriteConfigFileBytes(const std::string& path, const std::vector<std::uint8_t>& file, std::string& error);

// The working document, under the document lock, to `path` in either kind.
int ExportWorkingDocument(const std::string& path, std::string& error);

}  // namespace tarvolin
