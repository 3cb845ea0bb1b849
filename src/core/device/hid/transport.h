#pragma once
// The HID transport: lists HID collections, opens one, moves whole reports in and
// out of it with a time-out and an abort. It knows nothing of the keyboard's
// commands. Realised by hidraw (real keyboards) and by the virtual keyboard
// backends (in-process and socket).
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvolin {

// What enumeration learns of one top-level collection before it is opened.
struct HidCollectionInfo {
  std::string path;          // opaque to callers; for hidraw "/dev/hidraw3#ff1c:0092"
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;
  std::uint16_t usagePage = 0;
  std::uint16_t usage = 0;
};

// Report lengths of an opened collection, in bytes including the report id byte.
struct HidReportLengths {
  std::uint16_t input = 0;
  std::uint16_t output = 0;
  std::uint16_t feature = 0;
};

inline constexpr int kInfiniteTimeout = -1;

// One opened collection. Read and Write may run on different threads at once;
// Abort (from any thread) ends a blocked Read or Write at once with failure, and
// every later one too: an aborted channel is finished and only waits to be
// destroyed (a stop request that lands just before a Read starts is never lost).
// A Read or Write that times out leaves nothing outstanding that refers to the
// caller's buffer. Destroying the object aborts and waits for any transfer in
// progress.
class HidChannel {
 public:
  virtual ~HidChannel() = default;

  virtual const HidCollectionInfo& Info() const = 0;
  virtual HidReportLengths Lengths() const = 0;
  // The collection's report descriptor as the device gives it (may be empty for
  // backends that have none); the consumer listener parses input reports with it.
  virtual std::vector<std::uint8_t> ReportDescriptor() const = 0;

  // Writes one output report (byte 0 is the report id). True when the whole report
  // was taken within timeoutMs.
  virtual bool Write(std::span<const std::uint8_t> report, int timeoutMs) = 0;
  // Reads one input report of this collection into buf; returns the byte count, or
  // -1 on time-out, abort or loss of the device. timeoutMs may be kInfiniteTimeout.
  virtual int Read(std::span<std::uint8_t> buf, int timeoutMs) = 0;
  virtual void Abort() = 0;
  // Waits until every input report the device had sent this channel before the
  // call is readable, at most timeoutMs; false when that could not be confirmed.
  // A hidraw node queues reports as they arrive, so only a relayed channel waits.
  virtual bool SyncInput(int /*timeoutMs*/) { return true; }

  // The file every program that talks to this keyboard locks (flock) for the
  // length of a transaction, so that two programs never mix their requests and
  // replies: the hidraw node itself, or for a virtual keyboard a file beside its
  // socket or state file. A path ending in ".lock" is created when missing; any
  // other must exist. Empty for a keyboard no other program can reach.
  virtual std::string LockPath() const { return {}; }
};

// What wakes the presence watch: events that may change what Enumerate lists, or
// the loss of the collection the watch holds open. Made before the watch's first
// listing, so that nothing that happens after it is missed.
class HidPresenceEvents {
 public:
  enum class Wake { Changed, TimedOut, Interrupted };
  virtual ~HidPresenceEvents() = default;
  // Waits for the next event. heldPath is the collection the watch holds open ("" when
  // none); its loss is an event too. pollMs bounds the wait only while the backend
  // has no way to learn of a change by itself (then it returns TimedOut).
  virtual Wake Wait(const std::string& heldPath, int pollMs) = 0;
  // From any thread: ends a Wait at once, and every later one.
  virtual void Interrupt() = 0;
};

// A source of HID collections: real hidraw nodes or a virtual keyboard.
class HidBackend {
 public:
  virtual ~HidBackend() = default;
  // False when the system could not be asked at all; an empty list is success.
  virtual bool Enumerate(std::vector<HidCollectionInfo>& out) = 0;
  // Opens the collection at path; nullptr on failure, with a user-facing reason in
  // *error when given (for example a node that exists but may not be opened).
  virtual std::unique_ptr<HidChannel> Open(const std::string& path, bool wantRead, bool wantWrite,
                                           std::string* error) = 0;
  // The presence test: is the device behind path still the one that was opened?
  virtual bool StillPresent(const std::string& path) = 0;
  // The events of this backend; nullptr when it has none and must be polled.
  virtual std::unique_ptr<HidPresenceEvents> WatchPresence() { return nullptr; }
};

// Device selection by text, as --device and TARVOLIN_DEVICE give it:
// "hidraw", "hidraw:/dev/hidrawN", "vkbd:SOCKET", "emulate:STATEFILE".
// The text before the first ':' names the scheme, the rest is its argument.
// MakeHidBackend registers the core's own schemes ("hidraw", "vkbd") itself on
// first use; libraries outside the core register theirs with an explicit call made
// by the program (for example the virtual keyboard library's "emulate"), never
// from a static initialiser, which a static library may drop.
// A factory returns nullptr for an argument it cannot use, with the reason in
// *error (never null) when it has one, for example what is wrong with a state file.
using HidBackendFactory =
    std::function<std::unique_ptr<HidBackend>(std::string_view argument, std::string* error)>;
// Registering a scheme again replaces its factory.
void RegisterHidBackend(std::string scheme, HidBackendFactory factory);
// nullptr and a message in *error for an unknown scheme or a bad argument.
std::unique_ptr<HidBackend> MakeHidBackend(std::string_view spec, std::string* error);

}  // namespace tarvolin
