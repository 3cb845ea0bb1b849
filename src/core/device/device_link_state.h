#pragma once
// Inside of DeviceLink, shared by the link and the exchange primitives only.
#include <atomic>
#include <memory>
#include <mutex>

#include "core/device/device_link.h"
#include "core/device/device_trace.h"
#include "core/platform/file_lock.h"

namespace tarvolin {

struct DeviceLink::State {
  std::unique_ptr<HidBackend> backend;

  // Held for each write-and-read attempt, so one caller's reply is never taken by
  // another; released between attempts and between the frames of a transfer.
  std::mutex deviceLock;
  // Answers the keyboard may still give on this channel to frames whose write or
  // read timed out. Guarded by deviceLock.
  std::weak_ptr<HidChannel> owedOn;
  int owedReplies = 0;

  // Guards the channel pointer only; a transfer keeps its own reference, so a
  // channel replaced meanwhile lives until that transfer returns.
  mutable std::mutex channelMutex;
  std::shared_ptr<HidChannel> channel;

  std::atomic<bool> connected{false};
  std::atomic<int> connectionState{0};
  std::atomic<bool> startQuiet{false};
  std::atomic<int> activeProfileCache{-1};
  std::atomic<int> macroCapacityBytes{0};

  mutable std::mutex factoryMutex;
  std::array<std::uint8_t, kKeyPageSize> factoryKeyMap{};
  bool factoryKeyMapFromKeyboard = false;

  TraceFile trace;

  // The keyboard lock (see DeviceTransaction), taken before deviceLock.
  std::mutex keyboardLockMutex;
  int transactionDepth = 0;
  FileLock keyboardLock;  // held for the outermost transaction
  std::string keyboardLockPath;
  std::string busyReason;
  std::string busyHolder;      // "NAME (pid N)" of the program behind busyReason
  bool busyCancelled = false;  // busyReason is a cancelled wait
  // Ends a wait for the keyboard lock (see CancelKeyboardWait); read without the
  // mutex, which the waiting thread holds.
  std::atomic<bool> lockWaitCancel{false};

  std::shared_ptr<HidChannel> Channel() const {
    std::lock_guard lock(channelMutex);
    return channel;
  }
};

}  // namespace tarvolin
