/*
 * Hands out two function-local static mutexes, each the same object on every call.
 */
#include "core/document/document_locks.h"

namespace tarvolin {

std::recursive_mutex& DocumentLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::recursive_mutex& SnapshotLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace tarvolin
