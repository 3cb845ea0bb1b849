#pragma once
// The file form of the configuration document: building it from a document,
// reading it back into a fresh one, validating a file before import, and the
// working-document operations of the profile file and import/export.
//
// Reading never trusts the file: sizes, counts and text offsets are checked before
// use, the document is decoded into a fresh value and only swapped in when whole.
// Writing is atomic: a temporary file in the same folder, fsync, rename.
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/document/config_document.h"

namespace tarvolin {

class CoreEvents;

// Results of CheckDocumentFile.
inline constexpr int kDocCheckOk = 1;
inline constexpr int kDocCheckBad = 0;          // missing, too short or too large, or bad
inline constexpr int kDocCheckCannotOpen = -2;
inline constexpr int kDocCheckNoMemory = -3;

// The file form of a document (header refreshed with its macro count and text
// total, flag 0; texts packed in slot order, each type 3/6 entry's value set to
// its text's offset). Returns 1, or 0 when the document has no base block, more
// than 100 macros, a record breaking the limits, or texts too large for the form.
int EncodeDocument(const Document& document, std::vector<std::uint8_t>& out);

// Decodes a file form into `out` (replaced only on success). The header must pass
// IsValidDocumentHeader and the data must hold at least its stated total (extra
// bytes after it are ignored); every macro record must hold at most 2000 actions.
// Each type 3/6 entry takes its text from its offset (rounded down to even) up to
// the terminator or the end of the string area; an offset outside the area gives
// it an empty text. All texts together may hold no more characters than the area
// has room for (entries sharing one text would otherwise multiply memory); a file
// claiming more is refused. In memory those entries keep value 0. Returns 1, 0 for a
// bad file, or kDocCheckNoMemory (-3) when memory is short.
int DecodeDocument(Bytes data, Document& out);

// Whole files. ReadDocumentFile decodes a file into `out` (replaced only on
// success); WriteDocumentFile writes EncodeDocument's bytes atomically. 1 or 0.
int ReadDocumentFile(const std::string& path, Document& out);
int WriteDocumentFile(const Document& document, const std::string& path);

// Writes a new document's 32832 bytes to `path`; 1, or 0 when it cannot be written.
int NewDocument(const std::string& path);

// Replaces the working document with the file's contents, under the document lock
// (taken here; the caller may hold it already). On failure the working document
// is left exactly as it was, so callers need not empty it first. 1 or 0.
int LoadDocument(const std::string& path);
// Writes the working document to `path`; with `takeLock` set the document lock is
// taken here, otherwise the caller holds it. 1 when written, else 0 (an existing
// file is then unchanged).
int SaveDocument(const std::string& path, bool takeLock);

// Validates a file before import: 0 for a path that does not exist, -2 when it
// cannot be opened, 0 (silently) for 4 GiB or more or fewer than 32832 bytes, -3
// when memory is short, then 1 when DecodeDocument accepts it. A file that fails
// the header checks, is shorter than its stated total, or holds a bad macro record
// shows "PROFILE_FORMAT_ERROR" formatted with the path through `events` and gives 0.
int CheckDocumentFile(const std::string& path, CoreEvents& events);

}  // namespace tarvolin
