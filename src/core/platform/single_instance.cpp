/*
 * Lets the first process in a folder hold a lock and answer messages from later ones. Acquire
 * takes the lock before it touches the socket, and ServeOne then handles one connection per call;
 * a later process uses SendToRunningCopy to connect, send a fixed-size frame and read the answer.
 * Both directions share the same exact-length read and full write, since a stream socket may split
 * data. Peers are checked by user id before a frame is exchanged.
 */
#include "core/platform/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarvolin {

namespace {

using Clock = std::chrono::steady_clock;

std::optional<sockaddr_un> SocketAddress(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The path needs room for its terminating NUL: with a 108-byte sun_path, 107 bytes are the
  // longest that fit.
  if (path.size() >= sizeof addr.sun_path) return std::nullopt;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof cred &&
         cred.uid == ::geteuid();
}

// Reads exactly buf.size() bytes before the deadline (none: wait as long as the
// peer keeps the connection); false on time-out, error or end of stream.
bool ReadExactly(int fd, std::span<std::uint8_t> buf, std::optional<Clock::time_point> deadline) {
  std::size_t got = 0;
  while (got < buf.size()) {
    int timeoutMs = -1;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - Clock::now()).count();
      // The cast drops fractions, so 0.4 ms left counts as 0 and ends the read. The deadline
      // covers the whole buffer, not each piece.
      if (left <= 0) return false;
      timeoutMs = static_cast<int>(left);
    }
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    // poll can report a socket ready that then has nothing to read; MSG_DONTWAIT sends such a case
    // back to poll, where the deadline still holds, rather than blocking in recv.
    const auto n = ::recv(fd, buf.data() + got, buf.size() - got, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

bool SendAll(int fd, Bytes bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an EPIPE error; otherwise SIGPIPE would by default end
    // the process.
    const auto n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::array<std::uint8_t, kInstanceMessageSize> EncodeInstanceMessage(const InstanceMessage& m) {
  std::array<std::uint8_t, kInstanceMessageSize> out{};
  PutU32LE(out, 0, m.message);
  PutU32LE(out, 4, m.guard);
  PutU32LE(out, 8, m.parameter);
  return out;
}

std::optional<InstanceMessage> DecodeInstanceMessage(Bytes bytes) {
  if (bytes.size() != kInstanceMessageSize) return std::nullopt;
  // The size check above puts the reads at 0, 4 and 8 inside the 12 bytes, so the results can be
  // dereferenced.
  return InstanceMessage{*GetU32LE(bytes, 0), *GetU32LE(bytes, 4), *GetU32LE(bytes, 8)};
}

SendResult SendToRunningCopy(const std::string& folder, const InstanceMessage& message,
                             int answerTimeoutMs) {
  const auto addr = SocketAddress(folder + kInstanceSocketName);
  if (!addr) return SendResult::kNoRunningCopy;
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return SendResult::kNoRunningCopy;
  if (::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0) {
    return SendResult::kNoRunningCopy;
  }
  // A socket that another user managed to place there is not our running copy.
  if (!PeerIsSameUser(fd.Get())) return SendResult::kNoRunningCopy;
  const auto frame = EncodeInstanceMessage(message);
  if (!SendAll(fd.Get(), frame)) return SendResult::kNoAnswer;
  std::array<std::uint8_t, kInstanceAnswerSize> answer{};
  const auto deadline = Clock::now() + std::chrono::milliseconds(answerTimeoutMs);
  if (!ReadExactly(fd.Get(), answer, deadline)) return SendResult::kNoAnswer;
  // The running copy asks its user: that takes as long as it takes.
  if (GetU32LE(answer, 0) == kInstanceAnswerHoldOn && !ReadExactly(fd.Get(), answer, std::nullopt)) {
    return SendResult::kNoAnswer;
  }
  // The final value is not examined: acted on and ignored both count as answered.
  return SendResult::kAnswered;
}

SingleInstance::Claim SingleInstance::Acquire(const std::string& folder) {
  Release();
  lock_.Reset(::open((folder + kInstanceLockName).c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock_.Valid()) return Claim::kUnavailable;
  if (::flock(lock_.Get(), LOCK_EX | LOCK_NB) != 0) {
    return errno == EWOULDBLOCK ? Claim::kHeldByOther : Claim::kUnavailable;
  }
  const std::string path = folder + kInstanceSocketName;
  const auto addr = SocketAddress(path);
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!addr || !listener.Valid()) return Claim::kUnavailable;
  // Holding the lock, any socket file left there belongs to a copy that is gone.
  ::unlink(path.c_str());
  if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&*addr), sizeof *addr) != 0 ||
      ::listen(listener.Get(), 8) != 0) {
    ::unlink(path.c_str());
    return Claim::kUnavailable;
  }
  // These two are set only after listen has succeeded, so Release does not remove a socket file
  // that belongs to another copy.
  listener_ = std::move(listener);
  socketPath_ = path;
  return Claim::kFirst;
}

void SingleInstance::ServeOne(const std::function<bool(const InstanceMessage&)>& handler,
                              int readTimeoutMs,
                              const std::function<bool(const InstanceMessage&)>& mayWait) {
  if (!listener_.Valid()) return;
  // The listener is non-blocking, so accept4 returns at once when nobody waits; the accepted
  // socket itself is blocking.
  UniqueFd client(::accept4(listener_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!client.Valid() || !PeerIsSameUser(client.Get())) return;
  std::array<std::uint8_t, kInstanceMessageSize> frame{};
  const auto deadline = Clock::now() + std::chrono::milliseconds(readTimeoutMs);
  if (!ReadExactly(client.Get(), frame, deadline)) return;
  const auto message = DecodeInstanceMessage(frame);
  std::array<std::uint8_t, kInstanceAnswerSize> answer{};
  // Hold on must go out before the handler runs, because the sender's first wait has a time limit.
  if (message && mayWait && mayWait(*message)) {
    PutU32LE(answer, 0, kInstanceAnswerHoldOn);
    SendAll(client.Get(), answer);
  }
  const bool acted = message && handler(*message);
  PutU32LE(answer, 0, acted ? kInstanceAnswerActed : kInstanceAnswerIgnored);
  SendAll(client.Get(), answer);
}

void SingleInstance::Release() {
  // The socket file goes before the lock: once the lock is free, another copy may bind its own
  // socket at this path, and a later unlink would remove that one.
  if (listener_.Valid()) {
    listener_.Reset();
    ::unlink(socketPath_.c_str());
    socketPath_.clear();
  }
  lock_.Reset();
}

}  // namespace tarvolin
