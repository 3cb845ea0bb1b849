#pragma once
// The two locks of the configuration documents: the working document and the
// applied snapshot. They are taken in the order document, snapshot, device, never
// the reverse. They are re-entrant for one thread, exist from first use to the end
// of the process, and so outlive every window and thread that uses them.
#include <mutex>

namespace tarvolin {

std::recursive_mutex& DocumentLock();
std::recursive_mutex& SnapshotLock();

}  // namespace tarvolin
