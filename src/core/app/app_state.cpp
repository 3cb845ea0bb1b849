#include "core/app/app_state.h"

namespace tarvolin {

AppState& GetAppState() {
  static AppState state;
  return state;
}

std::recursive_mutex& DocumentLock() {
  static std::recursive_mutex lock;
  return lock;
}

std::recursive_mutex& SnapshotLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace tarvolin
