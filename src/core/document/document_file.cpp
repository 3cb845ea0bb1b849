// Reading and writing whole configuration files, and the working document's
// load and save.
#include "core/document/document_file.h"

#include <mutex>
#include <new>
#include <string_view>

#include "core/document/document_file_read.h"
#include "core/document/document_state.h"
#include "core/platform/atomic_file.h"

namespace tarvolin {

namespace {

// The view borrows the vector's bytes, so the vector must outlive it and keep its size meanwhile.
std::string_view AsChars(const std::vector<std::uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

int WriteBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
  return WriteFileAtomically(path, AsChars(bytes)) ? 1 : 0;
}

}  // namespace

int ReadDocumentFile(const std::string& path, Document& out) {
  std::vector<std::uint8_t> data;
  if (ReadDocumentBytes(path, data) != kDocCheckOk) return 0;
  // Folds kDocCheckNoMemory into 0, since callers get only success or failure.
  return DecodeDocument(data, out) == 1 ? 1 : 0;
}

int WriteDocumentFile(const Document& document, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  if (EncodeDocument(document, bytes) != 1) return 0;
  return WriteBytes(bytes, path);
}

int NewDocument(const std::string& path) {
  try {
    // NewDocumentValue allocates before EncodeDocument and its own handler are reached, hence the
    // catch here.
    return WriteDocumentFile(NewDocumentValue(), path);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int LoadDocument(const std::string& path) {
  Document loaded;
  // Reading and decoding finish before the lock is taken, so other users of the document do not
  // wait for the disk.
  if (ReadDocumentFile(path, loaded) != 1) return 0;
  std::scoped_lock lock(DocumentLock());
  // The old document ends up in `loaded`, which was declared before the lock and is therefore
  // freed after the unlock.
  std::swap(WorkingDocument(), loaded);
  return 1;
}

int SaveDocument(const std::string& path, bool takeLock) {
  std::unique_lock<std::recursive_mutex> lock(DocumentLock(), std::defer_lock);
  // Without this call the guard owns nothing and its destructor unlocks nothing.
  if (takeLock) lock.lock();
  std::vector<std::uint8_t> bytes;
  if (EncodeDocument(WorkingDocument(), bytes) != 1) return 0;
  return WriteBytes(bytes, path);
}

}  // namespace tarvolin
