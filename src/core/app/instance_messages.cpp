/*
 * Recognises a message by its number and guard together and turns a match into one call on the
 * front end's CoreEvents.
 */
#include "core/app/instance_messages.h"

#include "core/common/core_events.h"

namespace tarvolin {

bool MayWaitForUser(const InstanceMessage& message) {
  return message.message == MSG_EXIT_APP && message.guard == kExitAppGuard;
}

bool DispatchInstanceMessage(CoreEvents& events, const InstanceMessage& message) {
  if (message.message == MSG_SHOW_MAIN && message.guard == kShowMainGuard) {
    events.ShowMain();
    return true;
  }
  if (message.message == MSG_EXIT_APP && message.guard == kExitAppGuard) {
    events.ExitApp();
    return true;
  }
  if (message.message == MSG_GKEY_STATE && message.guard == kGKeyStateGuard) {
    events.GKeyState();
    return true;
  }
  // Reached with no event called, for an unknown number or a wrong guard.
  return false;
}

}  // namespace tarvolin
