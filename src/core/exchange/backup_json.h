#pragma once
// A backup of the whole keyboard in its JSON form:
//
//   {"format": "tarvolin-backup", "version": 1, "active profile": 0,
//    "profiles": [...], "macros": [...],          (as in a profile file)
//    "lighting": [{"report rate": 3, "record": "<42 bytes hex>",
//                  "paint maps": ["<21 bytes hex>" x10], "paint rest": "<6 bytes hex>"} x3]}
//
// "report rate" is byte 15 of the record it sits beside and wins over it.
#include <string>
#include <string_view>
#include <vector>

#include "core/exchange/json_form.h"
#include "core/exchange/whole_keyboard.h"

namespace tarvolin {

int BackupJsonOf(const WholeKeyboard& image, std::string& json, std::string& error);
// kJsonOk; kJsonBad with the place named in `error`; kJsonOtherKind for a profile file.
int WholeKeyboardOfJson(std::string_view json, WholeKeyboard& image, std::string& error,
                        std::vector<std::string>& warnings);

}  // namespace tarvolin
