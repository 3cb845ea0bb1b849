#pragma once
// The process-wide state of the link to the keyboard: the backend that finds it,
// the command channel, the connected flag, the device lock, and what the
// connection handler learned from the keyboard (information block, factory map).
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/device/protocol.h"
#include "core/device/transport.h"

namespace tarvolin {

class DeviceLink {
 public:
  explicit DeviceLink(std::unique_ptr<HidBackend> backend);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

  HidBackend& Backend();

  // Appends "OUT <128 hex>" / "IN <128 hex>" lines for every command-channel report.
  // Returns false when the file cannot be opened.
  bool SetTraceFile(const std::string& path);

  // Command channel, installed and replaced by the presence watch (or by
  // ConnectOnce for one-shot tools and tests).
  void SetCommandChannel(std::unique_ptr<HidChannel> channel);
  bool Connected() const;
  void SetConnected(bool connected);

  // Filled by the connection handler; other Parts read them.
  int ActiveProfileCache() const;
  void SetActiveProfileCache(int profile);
  int MacroCapacityBytes() const;           // 128 x info byte 11, 0 until known
  void SetMacroCapacityBytes(int bytes);
  std::array<std::uint8_t, kKeyPageSize> FactoryKeyMap() const;
  void SetFactoryKeyMap(const std::array<std::uint8_t, kKeyPageSize>& page);

 private:
  struct State;
  std::unique_ptr<State> state_;
  friend int DevExchange(DeviceLink&, Bytes, MutableBytes, int*);
  friend int DevSend(DeviceLink&, Bytes);
};

// Active hardware profile (info byte 10), cached; -1 when the read fails.
int GetActiveProfile(DeviceLink& link);
// Reads the info block, sets byte 10, writes it back; cache = profile or -1.
void SetActiveProfile(DeviceLink& link, int profile);

}  // namespace tarvolin
