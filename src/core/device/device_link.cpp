/*
 * Keeps the state that threads share about one keyboard: the command channel, connection flags,
 * cached values, factory key map and keyboard lock. Single values are atomics; the channel, the
 * key map and the lock's state each have a mutex. DeviceTransaction counts nesting, and while the
 * count is above zero DevExchange keeps the keyboard lock from one command to the next.
 */
#include "core/device/device_link.h"

#include <utility>

#include "core/device/device_link_state.h"
#include "core/device/factory_key_map.h"

namespace tarvolin {

DeviceLink::DeviceLink(std::unique_ptr<HidBackend> backend) : state_(std::make_unique<State>()) {
  state_->backend = std::move(backend);
  // FactoryKeyMap thus has a page to return before a keyboard was read; FactoryKeyMapFromKeyboard
  // tells which of the two it is.
  state_->factoryKeyMap = BuiltInFactoryKeyMap();
}

DeviceLink::~DeviceLink() { SetCommandChannel(nullptr); }

HidBackend& DeviceLink::Backend() { return *state_->backend; }

bool DeviceLink::SetTraceFile(const std::string& path) { return state_->trace.Open(path); }

void DeviceLink::SetCommandChannel(std::unique_ptr<HidChannel> channel) {
  std::shared_ptr<HidChannel> old;
  {
    // Guards the swap alone; the block ends before Abort is called on the old channel.
    std::lock_guard lock(state_->channelMutex);
    old = std::exchange(state_->channel, std::shared_ptr<HidChannel>(std::move(channel)));
  }
  // Wake a transfer still blocked on the old channel; it is closed when the last
  // reference (ours or that transfer's) goes.
  if (old) old->Abort();
}

std::string DeviceLink::CommandPath() const {
  // The shared pointer keeps the channel alive here even if SetCommandChannel replaces it
  // meanwhile.
  auto channel = state_->Channel();
  return channel ? channel->Info().path : std::string();
}

void DeviceLink::AbortCommandChannel() {
  if (auto channel = state_->Channel()) channel->Abort();
}

bool DeviceLink::Connected() const { return state_->connected.load(); }
void DeviceLink::SetConnected(bool connected) { state_->connected.store(connected); }

int DeviceLink::ConnectionState() const { return state_->connectionState.load(); }
void DeviceLink::SetConnectionState(int state) { state_->connectionState.store(state); }

bool DeviceLink::StartQuiet() const { return state_->startQuiet.load(); }
void DeviceLink::SetStartQuiet(bool quiet) { state_->startQuiet.store(quiet); }

int DeviceLink::ActiveProfileCache() const { return state_->activeProfileCache.load(); }
void DeviceLink::SetActiveProfileCache(int profile) { state_->activeProfileCache.store(profile); }

int DeviceLink::MacroCapacityBytes() const { return state_->macroCapacityBytes.load(); }
void DeviceLink::SetMacroCapacityBytes(int bytes) { state_->macroCapacityBytes.store(bytes); }

std::array<std::uint8_t, kKeyPageSize> DeviceLink::FactoryKeyMap() const {
  std::lock_guard lock(state_->factoryMutex);
  return state_->factoryKeyMap;
}

void DeviceLink::SetFactoryKeyMap(const std::array<std::uint8_t, kKeyPageSize>& page) {
  std::lock_guard lock(state_->factoryMutex);
  state_->factoryKeyMap = page;
  state_->factoryKeyMapFromKeyboard = true;
}

bool DeviceLink::FactoryKeyMapFromKeyboard() const {
  std::lock_guard lock(state_->factoryMutex);
  return state_->factoryKeyMapFromKeyboard;
}

// The reason outlives its transaction, so it can be asked for after a DEV_BUSY; the next outermost
// transaction clears it.
std::string DeviceLink::BusyReason() const {
  std::lock_guard lock(state_->keyboardLockMutex);
  return state_->busyReason;
}

std::string DeviceLink::BusyHolder() const {
  std::lock_guard lock(state_->keyboardLockMutex);
  return state_->busyHolder;
}

bool DeviceLink::BusyCancelled() const {
  std::lock_guard lock(state_->keyboardLockMutex);
  return state_->busyCancelled;
}

// LockKeyboard hands this flag to its lock waits. Nothing here resets it, so it stays set until a
// call with false.
void DeviceLink::CancelKeyboardWait(bool cancel) { state_->lockWaitCancel.store(cancel); }

DeviceTransaction::DeviceTransaction(DeviceLink& link) : link_(link) {
  DeviceLink::State& s = *link_.state_;
  std::lock_guard lock(s.keyboardLockMutex);
  // Only the outermost transaction clears the reason. While one is noted, LockKeyboard answers
  // DEV_BUSY at once, so a transaction waits for another program one time, not once per command.
  // The lock itself is taken by the first exchange, not here.
  if (s.transactionDepth++ == 0) {
    s.busyReason.clear();
    s.busyHolder.clear();
    s.busyCancelled = false;
  }
}

DeviceTransaction::~DeviceTransaction() {
  DeviceLink::State& s = *link_.state_;
  std::lock_guard lock(s.keyboardLockMutex);
  // An inner transaction, such as SetActiveProfile's within a caller's own, takes the depth from 2
  // to 1 and leaves the lock held; the outermost one gives it up.
  if (--s.transactionDepth == 0) {
    s.keyboardLock = FileLock();
    s.keyboardLockPath.clear();
  }
}

}  // namespace tarvolin
