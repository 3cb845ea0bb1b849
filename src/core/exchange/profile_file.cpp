/*
 * Reads and writes configuration files so that callers handle one byte form whichever kind is on
 * disk. The extension picks the path: JSON text is converted to or from that form, while binary
 * files carry it directly. ExportWorkingDocument encodes the shared working document and goes
 * through the same writer.
 */
#include "core/exchange/profile_file.h"

#include <algorithm>
#include <mutex>
#include <string_view>

#include "core/document/document_file.h"
#include "core/document/document_file_read.h"
#include "core/document/document_state.h"
#include "core/exchange/profile_json.h"
#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

constexpr std::string_view kJsonExtension = ".json";

std::string_view AsChars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

bool IsJsonPath(const std::string& path) {
  // Needed before the subtraction below, which would otherwise step in front of the start of a
  // short path.
  if (path.size() < kJsonExtension.size()) return false;
  // Only the path's letters are lowered, so kJsonExtension itself must stay in lower case.
  return std::equal(kJsonExtension.begin(), kJsonExtension.end(), path.end() - static_cast<std::ptrdiff_t>(kJsonExtension.size()),
                    [](char a, char b) { return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b - 'A' + 'a') : b); });
}

int ReadConfigFileBytes(const std::string& path, std::vector<std::uint8_t>& file, std::string& error,
                        std::vector<std::string>& warnings) {
  if (IsJsonPath(path)) {
    const auto text = ReadWholeFile(path);
    if (!text) {
      error = "cannot read the file (missing, unreadable, or larger than 64 MiB)";
      return kJsonBad;
    }
    return FileOfProfileJson(*text, file, error, warnings);
  }
  std::vector<std::uint8_t> bytes;
  Document decoded;
  // Decoding serves only as a check. The caller gets the bytes as read, not a new encoding, and
  // file stays unchanged on failure.
  if (ReadDocumentBytes(path, bytes) != kDocCheckOk || DecodeDocument(bytes, decoded) != 1) {
    error = "not a valid configuration file";
    return kJsonBad;
  }
  file = std::move(bytes);
  return kJsonOk;
}

int WriteConfigFileBytes(const std::string& path, const std::vector<std::uint8_t>& file, std::string& error) {
  std::string json;
  // Converted before the target is touched, so a failed conversion leaves an existing file as it
  // was.
  if (IsJsonPath(path) && ProfileJsonOfFile(file, json, error) != kJsonOk) return kJsonBad;
  const bool written = IsJsonPath(path) ? WriteFileAtomically(path, json) : WriteFileAtomically(path, AsChars(file));
  if (!written) {
    error = "cannot write the file";
    return kJsonBad;
  }
  return kJsonOk;
}

int ExportWorkingDocument(const std::string& path, std::string& error) {
  std::vector<std::uint8_t> file;
  {
    // The lock covers only the encoding. Conversion and disk writing then work on the local bytes,
    // so a slow disk does not hold up other users of the document.
    std::scoped_lock lock(DocumentLock());
    if (EncodeDocument(WorkingDocument(), file) != 1) {
      error = "the working document has no file form";
      return kJsonBad;
    }
  }
  return WriteConfigFileBytes(path, file, error);
}

}  // namespace tarvolin
