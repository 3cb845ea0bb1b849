/*
 * Owns the working document and the applied snapshot as function-local statics and changes their
 * contents in place, so references to them stay valid. Every function here that needs both locks
 * takes the document lock first.
 */
#include "core/document/document_state.h"

#include <new>

namespace tarvolin {

Document& WorkingDocument() {
  static Document document;
  return document;
}

Document& AppliedSnapshot() {
  static Document snapshot;
  return snapshot;
}

int NewDocument() {
  try {
    Document fresh = NewDocumentValue();
    std::scoped_lock lock(DocumentLock());
    // The old contents leave in `fresh`, which was declared before the lock and so is destroyed
    // after its release.
    std::swap(WorkingDocument(), fresh);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int TakeSnapshot() {
  std::scoped_lock documentLock(DocumentLock());  // order: document, then snapshot
  std::scoped_lock snapshotLock(SnapshotLock());
  Document& snapshot = AppliedSnapshot();
  // Emptied before the checks, so a return of 0 leaves no stale snapshot.
  FreeMacros(snapshot);
  FreeBaseBlock(snapshot);
  const Document& working = WorkingDocument();
  const std::uint64_t textTotal = TextTotal(working);
  if (!working.base || textTotal > kMaxDocTextBytes) return 0;
  try {
    auto base = std::make_unique<BaseBlock>(*working.base);
    InitHeader(base->header, static_cast<std::uint16_t>(working.macros.size()),
               static_cast<std::uint32_t>(textTotal), 0);
    // Copied before either part is installed: running out of memory here cannot leave a base block
    // without its macros.
    std::vector<MacroRecord> macros = working.macros;
    snapshot.base = std::move(base);
    snapshot.macros = std::move(macros);
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void FreeDocuments() {
  std::scoped_lock documentLock(DocumentLock());
  std::scoped_lock snapshotLock(SnapshotLock());
  for (Document* document : {&WorkingDocument(), &AppliedSnapshot()}) {
    ClearTexts(*document);
    FreeMacros(*document);
    FreeBaseBlock(*document);
  }
}

}  // namespace tarvolin
