/*
 * Converts the messages of the virtual keyboard protocol to and from bytes and moves them over a
 * Unix stream socket. Each message is a header with type and payload length followed by the
 * payload, with numbers in little-endian order. Encoders append fields in a fixed order and
 * decoders read them back in the same order, accepting a payload only if every field fits and no
 * byte is left over. Sending and receiving handle the framing, so that callers see whole messages
 * although the stream may deliver them in pieces. After a receive error the position in the stream
 * is unknown and the connection should be dropped.
 */
#include "core/device/hid/vkbd_wire.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvolin {

namespace {

// Sequential field access over a payload; any read past the end sets failed.
class Cursor {
 public:
  explicit Cursor(Bytes b) : bytes_(b) {}
  // A read past the end yields 0 and marks the cursor as failed, so decoders can read all fields
  // straight through and check Done once at the end.
  std::uint8_t U8() { return Take(GetU8(bytes_, pos_), 1).value_or(0); }
  std::uint16_t U16() { return Take(GetU16LE(bytes_, pos_), 2).value_or(0); }
  std::uint32_t U32() { return Take(GetU32LE(bytes_, pos_), 4).value_or(0); }
  // A flag byte: 0 or 1, anything else is malformed.
  bool Flag() {
    const std::uint8_t v = U8();
    if (v > 1) failed_ = true;
    return v == 1;
  }
  std::vector<std::uint8_t> Block(std::size_t n) {
    // The range is checked before the iterators are formed, since moving one past the end is
    // already undefined.
    if (!Fits(bytes_.size(), pos_, n)) {
      failed_ = true;
      return {};
    }
    std::vector<std::uint8_t> out(bytes_.begin() + static_cast<std::ptrdiff_t>(pos_),
                                  bytes_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return out;
  }
  // Asks for exactly what is left, so an empty tail gives an empty block and not a failure.
  std::vector<std::uint8_t> Rest() { return Block(bytes_.size() - std::min(pos_, bytes_.size())); }
  // True when every read fitted and nothing is left over.
  bool Done() const { return !failed_ && pos_ == bytes_.size(); }

 private:
  template <typename T>
  std::optional<T> Take(std::optional<T> v, std::size_t width) {
    if (!v) {
      failed_ = true;
    } else {
      // The position moves only after a successful read, by the width the caller names, which must
      // match the type read.
      pos_ += width;
    }
    return v;
  }
  Bytes bytes_;
  std::size_t pos_ = 0;
  bool failed_ = false;
};

class Writer {
 public:
  Writer& U8(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
  Writer& U16(std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
  }
  Writer& U32(std::uint32_t v) {
    // The lowest byte goes first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
  }
  Writer& Block(Bytes b) {
    out.insert(out.end(), b.begin(), b.end());
    return *this;
  }
  std::vector<std::uint8_t> out;
};

Bytes TextBytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string BytesText(const std::vector<std::uint8_t>& b) { return {b.begin(), b.end()}; }

using Clock = std::chrono::steady_clock;

// Reads exactly buf.size() bytes. 1 done, 0 time-out before the first byte when
// nothing may be partial, -1 otherwise.
int ReadExactly(int fd, MutableBytes buf, bool infinite, Clock::time_point deadline,
                bool mayTimeOutCleanly) {
  std::size_t got = 0;
  while (got < buf.size()) {
    int waitMs = -1;
    if (!infinite) {
      // Rounding up turns a remaining 0.4 ms into 1 ms; rounding down would poll with 0 and time
      // out early.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      // After the deadline the wait is 0, not negative, which poll would take as endless. Bytes
      // that have already arrived are still read.
      waitMs = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    // Once part of a message has been consumed, a retry would start in the middle of it, so a
    // time-out then counts as an error.
    if (ready == 0) return (mayTimeOutCleanly && got == 0) ? 0 : -1;
    const ssize_t n = ::recv(fd, buf.data() + got, buf.size() - got, 0);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // A result of 0 means the other side has closed the connection.
    if (n <= 0) return -1;
    got += static_cast<std::size_t>(n);
  }
  return 1;
}

}  // namespace

// The collection count has one byte and the descriptor length two, so the list must stay within
// 255 and 65535. Two collections and a 50-byte descriptor take 10 + 2 * 10 + 2 + 50 = 82 bytes.
std::vector<std::uint8_t> EncodeWireList(const WireList& list) {
  Writer w;
  w.U8(list.present ? 1 : 0).U32(list.generation).U16(list.vendor).U16(list.product);
  w.U8(static_cast<std::uint8_t>(list.collections.size()));
  for (const auto& c : list.collections) {
    w.U16(c.usagePage).U16(c.usage).U16(c.lengths.input).U16(c.lengths.output).U16(c.lengths.feature);
  }
  w.U16(static_cast<std::uint16_t>(list.descriptor.size())).Block(list.descriptor);
  return w.out;
}

std::optional<WireList> DecodeWireList(Bytes payload) {
  Cursor c(payload);
  WireList list;
  list.present = c.Flag();
  list.generation = c.U32();
  list.vendor = c.U16();
  list.product = c.U16();
  const std::uint8_t n = c.U8();
  // The count is a single byte, so even a wrong one adds at most 255 zeroed entries before Done
  // rejects the payload.
  for (std::uint8_t i = 0; i < n; ++i) {
    WireCollection col;
    col.usagePage = c.U16();
    col.usage = c.U16();
    col.lengths.input = c.U16();
    col.lengths.output = c.U16();
    col.lengths.feature = c.U16();
    list.collections.push_back(col);
  }
  // The length is read first, as an argument is evaluated before the call; Block then starts right
  // behind it.
  list.descriptor = c.Block(c.U16());
  if (!c.Done()) return std::nullopt;
  return list;
}

std::vector<std::uint8_t> EncodeWirePresence(const WirePresence& p) {
  return Writer().U8(p.present ? 1 : 0).U32(p.generation).out;
}

std::optional<WirePresence> DecodeWirePresence(Bytes payload) {
  Cursor c(payload);
  WirePresence p;
  p.present = c.Flag();
  p.generation = c.U32();
  if (!c.Done()) return std::nullopt;
  return p;
}

std::vector<std::uint8_t> EncodeWireOpen(const WireOpen& o) {
  return Writer().U16(o.usagePage).U16(o.usage).out;
}

std::optional<WireOpen> DecodeWireOpen(Bytes payload) {
  Cursor c(payload);
  WireOpen o;
  o.usagePage = c.U16();
  o.usage = c.U16();
  if (!c.Done()) return std::nullopt;
  return o;
}

// The text has no length of its own and runs to the end of the payload, so it must remain the last
// field.
std::vector<std::uint8_t> EncodeWireOpenReply(const WireStatus& s) {
  return Writer().U8(s.ok ? 1 : 0).U32(s.generation).Block(TextBytes(s.text)).out;
}

std::optional<WireStatus> DecodeWireOpenReply(Bytes payload) {
  Cursor c(payload);
  WireStatus s;
  s.ok = c.Flag();
  s.generation = c.U32();
  s.text = BytesText(c.Rest());
  if (!c.Done()) return std::nullopt;
  return s;
}

std::vector<std::uint8_t> EncodeWireCtlReply(const WireStatus& s) {
  return Writer().U8(s.ok ? 1 : 0).Block(TextBytes(s.text)).out;
}

// This layout has no generation, which keeps its default. DecodeWireOpenReply would take the first
// four bytes of the text for one.
std::optional<WireStatus> DecodeWireCtlReply(Bytes payload) {
  Cursor c(payload);
  WireStatus s;
  s.ok = c.Flag();
  s.text = BytesText(c.Rest());
  if (!c.Done()) return std::nullopt;
  return s;
}

// The sequence comes back in the WriteDone answer, which is how VkbdChannel::Write finds its own
// result.
std::vector<std::uint8_t> EncodeWireReportOut(const WireReport& r) {
  return Writer().U32(r.sequence).Block(r.report).out;
}

std::optional<WireReport> DecodeWireReportOut(Bytes payload) {
  Cursor c(payload);
  WireReport r;
  r.sequence = c.U32();
  r.report = c.Rest();
  if (!c.Done()) return std::nullopt;
  return r;
}

std::vector<std::uint8_t> EncodeWireWriteDone(const WireWriteDone& d) {
  return Writer().U32(d.sequence).U8(d.taken ? 1 : 0).out;
}

std::optional<WireWriteDone> DecodeWireWriteDone(Bytes payload) {
  Cursor c(payload);
  WireWriteDone d;
  d.sequence = c.U32();
  d.taken = c.Flag();
  if (!c.Done()) return std::nullopt;
  return d;
}

bool SendWire(int fd, WireType type, Bytes payload) {
  // Checked before the length is narrowed to its 16-bit header field.
  if (payload.size() > kWireMaxPayload) return false;
  // The vector starts zeroed, which leaves header byte 1 at the 0 that ReceiveWire insists on.
  std::vector<std::uint8_t> message(kWireHeaderSize);
  message[0] = static_cast<std::uint8_t>(type);
  PutU16LE(message, 2, static_cast<std::uint16_t>(payload.size()));
  message.insert(message.end(), payload.begin(), payload.end());
  std::size_t sent = 0;
  while (sent < message.size()) {
    // Without MSG_NOSIGNAL, writing to a closed connection would raise SIGPIPE and by default end
    // the process. The call may also take only part of the message, hence the loop.
    const ssize_t n = ::send(fd, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Returns 1 for a whole message, 0 for a time-out before its first byte, after which the
// connection can still be used, and -1 otherwise. Header and payload share one deadline.
int ReceiveWire(int fd, WireMessage& message, int timeoutMs) {
  const bool infinite = timeoutMs < 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(infinite ? 0 : timeoutMs);
  std::uint8_t header[kWireHeaderSize];
  const int got = ReadExactly(fd, header, infinite, deadline, true);
  if (got <= 0) return got;
  const std::size_t length = *GetU16LE(header, 2);
  // The length is checked before the payload buffer is sized from it.
  if (header[1] != 0 || length > kWireMaxPayload) return -1;
  message.type = static_cast<WireType>(header[0]);
  message.payload.assign(length, 0);
  if (length > 0 && ReadExactly(fd, message.payload, infinite, deadline, false) != 1) return -1;
  return 1;
}

bool WireSocketPathFits(const std::string& path) {
  // The strict comparison leaves room for the terminating zero: with Linux's 108-byte sun_path the
  // longest path has 107 bytes.
  return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path);
}

UniqueFd ConnectWire(const std::string& path, int* err) {
  if (!WireSocketPathFits(path)) {
    if (err) *err = ENAMETOOLONG;
    return UniqueFd();
  }
  // SOCK_CLOEXEC keeps the connection from leaking into programs this process starts, which could
  // hold it open after it is closed here.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) {
    if (err) *err = errno;
    return fd;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The address was zeroed, so the copied path is followed by its terminator.
  std::memcpy(addr.sun_path, path.data(), path.size());
  while (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr)) != 0) {
    if (errno == EINTR) continue;
    if (err) *err = errno;
    return UniqueFd();
  }
  if (err) *err = 0;
  return fd;
}

}  // namespace tarvolin
