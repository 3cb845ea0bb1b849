// Hostile JSON profile files and whole-keyboard backups: the readers must never
// crash or allocate without bound, whatever a profile reader accepts must be a
// configuration file the import accepts, and that file must convert to JSON and
// back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/document/config_document.h"
#include "core/document/document_file.h"
#include "core/exchange/backup_json.h"
#include "core/exchange/profile_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> file;
  std::string error;
  std::vector<std::string> warnings;
  if (tarvolin::FileOfProfileJson(text, file, error, warnings) == tarvolin::kJsonOk) {
    tarvolin::Document decoded;
    if (tarvolin::DecodeDocument(file, decoded) != 1) std::abort();
    std::string json;
    // A text that is not valid UTF-16 may be refused; anything written must read back.
    if (tarvolin::ProfileJsonOfFile(file, json, error) == tarvolin::kJsonOk) {
      std::vector<std::uint8_t> back;
      if (tarvolin::FileOfProfileJson(json, back, error, warnings) != tarvolin::kJsonOk || back != file) std::abort();
    }
  }
  tarvolin::WholeKeyboard image;
  if (tarvolin::WholeKeyboardOfJson(text, image, error, warnings) == tarvolin::kJsonOk) {
    tarvolin::Document decoded;
    if (tarvolin::DecodeDocument(image.document, decoded) != 1 || image.activeProfile < 0 || image.activeProfile > 2) {
      std::abort();
    }
  }
  return 0;
}
