#pragma once
// The two process-wide documents and their locks. The working document is what
// every editor changes; the applied snapshot is the frozen copy that Apply
// encodes for the keyboard (it carries no texts: the keyboard never gets them).
//
// The locks are the process-wide DocumentLock() and SnapshotLock(), re-entrant
// for one thread and always taken in the order document, snapshot, device. Hold
// the document lock while touching WorkingDocument() and the snapshot lock while
// touching AppliedSnapshot():
//
//   std::scoped_lock lock(DocumentLock());
//   KeyAssignment* e = KeyAssignmentAt(WorkingDocument(), table, index);
#include <mutex>

#include "core/document/config_document.h"
#include "core/document/document_locks.h"

namespace tarvolin {

// The same two locks under the names the document code uses.
inline std::recursive_mutex& DocumentMutex() { return DocumentLock(); }
inline std::recursive_mutex& SnapshotMutex() { return SnapshotLock(); }

Document& WorkingDocument();
Document& AppliedSnapshot();

// Installs a whole new document (new base block, no macros, no texts) as the
// working document, under the document lock. Returns 1.
int NewDocument();

// Rebuilds the applied snapshot from the working document under the snapshot lock
// (the caller holds the document lock): a copy of the base block with its header
// refreshed (working macro count and text total, flag 0) and a copy of the macro
// list. Returns 1, or 0 with the snapshot emptied when the working document has
// no base block or its texts are too large for the header.
int TakeSnapshot();

// Empties both documents (texts, macros, base block) under their locks, in order:
// the end of a program that used them.
void FreeDocuments();

}  // namespace tarvolin
