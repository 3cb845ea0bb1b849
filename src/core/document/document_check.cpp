// Validation of a configuration file before it is imported.
#include "core/common/core_events.h"
#include "core/document/document_file.h"
#include "core/document/document_file_read.h"
#include "core/lang/language.h"
#include "core/lang/safe_format.h"

namespace tarvolin {

namespace {
// Serves both as the key of the language text and as the first argument of the message box.
constexpr const char* kFormatErrorKey = "PROFILE_FORMAT_ERROR";
}  // namespace

int CheckDocumentFile(const std::string& path, CoreEvents& events) {
  std::vector<std::uint8_t> data;
  const int read = ReadDocumentBytes(path, data);
  // Outcomes of reading go back to the caller without a message box.
  if (read != kDocCheckOk) return read;
  Document decoded;
  const int decodedResult = DecodeDocument(data, decoded);
  // The decoded document is dropped on return; only the verdict matters. Short memory says nothing
  // about the file's format, so it shows no message either.
  if (decodedResult == kDocCheckOk || decodedResult == kDocCheckNoMemory) return decodedResult;
  const std::string format = LoadLangText(kFormatErrorKey, GetLanguageIndex());
  events.MessageBox(kFormatErrorKey, FormatWithString(format, path));
  return kDocCheckBad;
}

}  // namespace tarvolin
