#pragma once
// The framed protocol between the "vkbd:" backend and `tarvolin-vkbd serve`, over a
// Unix stream socket. Every message: u8 type, u8 0, u16 payload length (LE, at
// most kWireMaxPayload), payload. Integers are little-endian.
//
// A connection starts with requests, each answered by one reply:
//   List      -> ListReply   u8 present, u32 generation, u16 vendor, u16 product,
//                            u8 n, n x (u16 usage page, u16 usage, u16 input,
//                            u16 output, u16 feature length), u16 m, m descriptor bytes
//   Presence  -> PresenceReply  u8 present, u32 generation
//   Ctl text  -> CtlReply    u8 ok, text
//   Open u16 usage page, u16 usage -> OpenReply  u8 ok, u32 generation, text reason
//   Watch     -> PresenceReply at once, then one more at every plug and unplug
//                (the connection carries nothing else from then on)
// After a successful Open the connection is that collection's channel:
//   ReportOut u32 sequence, report  -> WriteDone u32 sequence, u8 taken
//   ReportIn  report                   (server to client, any time)
//   Sync      -> Synced                (every ReportIn the server had queued for the
//                                       channel before the Sync comes ahead of Synced)
//   Gone                               (server to client: unplugged; nothing follows)
// The generation increases with every plug, so a channel or path opened before an
// unplug is told apart from the device plugged in again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/common/le_bytes.h"
#include "core/device/hid/transport.h"
#include "core/platform/unique_fd.h"

namespace tarvolin {

inline constexpr std::size_t kWireHeaderSize = 4;
inline constexpr std::size_t kWireMaxPayload = 4096;

enum class WireType : std::uint8_t {
  List = 0x01,
  Presence = 0x02,
  Open = 0x03,
  Ctl = 0x04,
  ReportOut = 0x05,
  Sync = 0x06,
  Watch = 0x07,
  ListReply = 0x81,
  PresenceReply = 0x82,
  OpenReply = 0x83,
  CtlReply = 0x84,
  WriteDone = 0x85,
  ReportIn = 0x86,
  Gone = 0x87,
  Synced = 0x88,
};

struct WireMessage {
  WireType type = WireType::List;
  std::vector<std::uint8_t> payload;
};

struct WireCollection {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
  HidReportLengths lengths;
};

struct WireList {
  bool present = false;
  std::uint32_t generation = 0;
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::vector<WireCollection> collections;
  std::vector<std::uint8_t> descriptor;
};

struct WirePresence {
  bool present = false;
  std::uint32_t generation = 0;
};

struct WireOpen {
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
};

struct WireStatus {  // OpenReply (with generation) and CtlReply (without)
  bool ok = false;
  std::uint32_t generation = 0;
  std::string text;
};

struct WireReport {  // ReportOut carries a sequence; ReportIn does not
  std::uint32_t sequence = 0;
  std::vector<std::uint8_t> report;
};

struct WireWriteDone {
  std::uint32_t sequence = 0;
  bool taken = false;
};

std::vector<std::uint8_t> EncodeWireList(const WireList& list);
std::optional<WireList> DecodeWireList(Bytes payload);
std::vector<std::uint8_t> EncodeWirePresence(const WirePresence& p);
std::optional<WirePresence> DecodeWirePresence(Bytes payload);
std::vector<std::uint8_t> EncodeWireOpen(const WireOpen& o);
std::optional<WireOpen> DecodeWireOpen(Bytes payload);
std::vector<std::uint8_t> EncodeWireOpenReply(const WireStatus& s);
std::optional<WireStatus> DecodeWireOpenReply(Bytes payload);
std::vector<std::uint8_t> EncodeWireCtlReply(const WireStatus& s);
std::optional<WireStatus> DecodeWireCtlReply(Bytes payload);
std::vector<std::uint8_t> EncodeWireReportOut(const WireReport& r);
std::optional<WireReport> DecodeWireReportOut(Bytes payload);
std::vector<std::uint8_t> EncodeWireWriteDone(const WireWriteDone& d);
std::optional<WireWriteDone> DecodeWireWriteDone(Bytes payload);

// Whole-message socket I/O. SendWire never raises SIGPIPE; concurrent senders on
// one socket must hold a lock of their own. ReceiveWire returns 1 with a message,
// 0 when timeoutMs passed before any byte came, -1 on end of stream, error, a
// malformed header or a message cut off by the time-out. timeoutMs < 0 waits.
bool SendWire(int fd, WireType type, Bytes payload);
int ReceiveWire(int fd, WireMessage& message, int timeoutMs);

// Connects to the Unix socket at path; an invalid fd and the errno in *err.
UniqueFd ConnectWire(const std::string& path, int* err);
// sun_path holds at most 107 bytes and a terminator.
bool WireSocketPathFits(const std::string& path);

}  // namespace tarvolin
