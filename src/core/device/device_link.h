#pragma once
// The process-wide state of the link to the keyboard: the backend that finds it,
// the command channel, the connected flag, the device lock, and what the
// connection handler learned from the keyboard (information block, factory map).
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/device/hid/transport.h"
#include "core/device/protocol.h"

namespace tarvolin {

class DeviceLink {
 public:
  explicit DeviceLink(std::unique_ptr<HidBackend> backend);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  HidBackend& Backend();

  // Appends "OUT <128 hex>" / "IN <128 hex>" lines for every command-channel report
  // (OUT once the write completed, IN for each reply read). Returns false when the
  // file cannot be opened; an empty path turns tracing off.
  bool SetTraceFile(const std::string& path);

  // Command channel, installed and replaced by the presence watch (or by
  // ConnectOnce for one-shot tools and tests). nullptr drops it. A channel that is
  // replaced or dropped is aborted first, so a transfer blocked on it ends at once.
  void SetCommandChannel(std::unique_ptr<HidChannel> channel);
  // Path of the installed command channel, "" when none.
  std::string CommandPath() const;
  // Ends any transfer in progress on the command channel (shutdown, tests).
  void AbortCommandChannel();
  bool Connected() const;
  void SetConnected(bool connected);

  // Last state the connection handler acted on: 0 absent, 1 present.
  int ConnectionState() const;
  void SetConnectionState(int state);
  // Start quiet: set by "/Start" and after a first pass without a keyboard; while
  // clear, the first connection asks the front end to show the main window.
  bool StartQuiet() const;
  void SetStartQuiet(bool quiet);

  // Filled by the connection handler; the editors, lighting and commands read them.
  int ActiveProfileCache() const;           // -1 while unknown
  void SetActiveProfileCache(int profile);
  int MacroCapacityBytes() const;           // 128 x info byte 11, 0 until known
  void SetMacroCapacityBytes(int bytes);
  // Starts as the built-in copy; replaced by the keyboard's own at each connection.
  std::array<std::uint8_t, kKeyPageSize> FactoryKeyMap() const;
  void SetFactoryKeyMap(const std::array<std::uint8_t, kKeyPageSize>& page);
  // True once the keyboard's own map was set; false while the built-in copy stands.
  bool FactoryKeyMapFromKeyboard() const;

  // Why the keyboard lock could not be had ("in use by tarvolinctl (pid 42)"):
  // set when an exchange gave DEV_BUSY, cleared when a transaction begins.
  std::string BusyReason() const;
  // The program named in BusyReason, "NAME (pid N)"; "" when the system names none.
  std::string BusyHolder() const;
  // BusyReason stems from a wait for the keyboard lock that was cancelled.
  bool BusyCancelled() const;
  // While set, a wait for the keyboard lock (on any thread of this link) ends at
  // once without it, and the exchange gives DEV_BUSY with BusyCancelled. Nothing
  // has been sent then. The owner clears it before its next request.
  void CancelKeyboardWait(bool cancel);

  struct State;

 private:
  std::unique_ptr<State> state_;
  friend int DevExchange(DeviceLink&, Bytes, MutableBytes, int*);
  friend int DevSend(DeviceLink&, Bytes);
  friend class DeviceTransaction;
};

// How long an exchange waits for another program to release the keyboard.
inline constexpr int kKeyboardLockWaitMs = 10000;

// One transaction with the keyboard (a read-back, change and upload; a lighting
// edit; an import): while the outermost one lives, the link keeps the keyboard
// lock from its first exchange on, so no other program's requests come between.
// Exchanges outside any transaction lock for themselves alone. Transactions nest;
// once one could not get the lock, its further exchanges fail at once with
// DEV_BUSY rather than waiting again.
class DeviceTransaction {
 public:
  explicit DeviceTransaction(DeviceLink& link);
  ~DeviceTransaction();
  DeviceTransaction(const DeviceTransaction&) = delete;
  DeviceTransaction& operator=(const DeviceTransaction&) = delete;

 private:
  DeviceLink& link_;
};

// Active hardware profile (info byte 10), cached; -1 when the read fails.
int GetActiveProfile(DeviceLink& link);
// Reads the info block, sets byte 10, writes it back; cache = profile on success,
// -1 on failure. Returns the result code of the failing command or DEV_OK.
// Nothing is written when the read fails; a profile outside 0..2 changes nothing
// and gives DEV_BAD_ARGUMENT.
int SetActiveProfile(DeviceLink& link, int profile);

}  // namespace tarvolin
