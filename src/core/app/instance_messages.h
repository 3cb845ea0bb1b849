#pragma once
// The messages a later start hands to the running copy: message number and guard
// code (four ASCII letters each as a 32-bit value), parameter 0. A message whose
// guard does not match is ignored.
#include <cstdint>

#include "core/platform/single_instance.h"

namespace tarvolin {

class CoreEvents;

inline constexpr std::uint32_t MSG_SHOW_MAIN = 0x5350;
inline constexpr std::uint32_t kShowMainGuard = 0x4F50454E;  // "OPEN"
inline constexpr std::uint32_t MSG_EXIT_APP = 0x4D4B;
inline constexpr std::uint32_t kExitAppGuard = 0x4C4C494B;   // "KILL"

inline constexpr std::uint32_t MSG_GKEY_STATE = 0x5045;
inline constexpr std::uint32_t kGKeyStateGuard = 0x4C4544;   // "LED"

inline constexpr InstanceMessage kShowMainMessage{MSG_SHOW_MAIN, kShowMainGuard, 0};
inline constexpr InstanceMessage kExitAppMessage{MSG_EXIT_APP, kExitAppGuard, 0};
inline constexpr InstanceMessage kGKeyStateMessage{MSG_GKEY_STATE, kGKeyStateGuard, 0};

// The exit may ask the user about changes not applied yet: its sender is told to
// hold on and waits for the answer however long the question stays open.
bool MayWaitForUser(const InstanceMessage& message);

// Delivers a received message to the front end (ShowMain, ExitApp or GKeyState);
// true when it was one of them with its guard.
bool DispatchInstanceMessage(CoreEvents& events, const InstanceMessage& message);

}  // namespace tarvolin
