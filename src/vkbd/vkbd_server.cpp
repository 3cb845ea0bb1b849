/*
 * Serves one virtual keyboard to local clients over a Unix stream socket. Start publishes the
 * socket and starts the accept loop, which wraps each admitted peer in a Connection. A
 * connection's serving thread answers messages in turn; opening a channel adds a pump thread for
 * input reports, a watch request a watcher thread. Shutdown goes from the outside in: the accept
 * thread is joined first, then the connections are stopped and joined, then the socket file is
 * removed.
 */
#include "vkbd/vkbd_server.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/device/hid/vkbd_wire.h"
#include "vkbd/ctl_commands.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin::vkbd {

namespace {

constexpr int kListenBacklog = 16;
constexpr int kAcceptRetryMs = 100;  // pause after accept failed for lack of resources

std::string ErrnoText() { return std::strerror(errno); }

// The kernel records these credentials when the peer connects, so no message can change them. The
// match is exact: with the server under uid 1000, a client under uid 0 is turned away too. A
// failed lookup counts as no match.
bool PeerIsOwner(int fd) {
  ucred cred{};
  socklen_t len = sizeof(cred);
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && len == sizeof(cred) &&
         cred.uid == ::geteuid();
}

// The generation is cut to its low 32 bits here as in the presence and open replies, so a client
// can compare the values with each other.
WireList ListOf(const VirtualKeyboard& keyboard) {
  WireList list;
  list.present = keyboard.Present();
  list.generation = static_cast<std::uint32_t>(keyboard.Generation());
  list.vendor = kVendorId;
  list.product = kProductId;
  for (const VkbdCollection& c : VkbdCollections()) {
    list.collections.push_back({c.usagePage, c.usage, c.lengths});
  }
  const Bytes d = VkbdReportDescriptor();
  list.descriptor.assign(d.begin(), d.end());
  return list;
}

}  // namespace

// One client and its threads. The serving thread joins the pump and the watcher before it ends, so
// the destructor has only thread_ to join.
class VkbdServer::Connection {
 public:
  Connection(VirtualKeyboard& keyboard, UniqueFd fd)
      : keyboard_(keyboard), fd_(std::move(fd)), thread_([this] { Serve(); }) {}

  ~Connection() {
    Stop();
    thread_.join();
  }

  // Called from another thread, and again by the destructor. Flag and endpoint are handled under
  // one lock, so an OpenChannel under way either has its endpoint aborted here or sees stopping_.
  // The socket is shut down, not closed: that wakes a blocked receive while the descriptor number
  // stays reserved for the threads still using it.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      if (endpoint_) keyboard_.Abort(*endpoint_);
    }
    ::shutdown(fd_.Get(), SHUT_RDWR);
  }

  bool Finished() const { return finished_; }

 private:
  // The serving, pump and watcher threads write to the same socket; the lock keeps one message
  // from landing inside another.
  bool Send(WireType type, Bytes payload) {
    std::lock_guard lock(sendMutex_);
    return SendWire(fd_.Get(), type, payload);
  }

  void Serve() {
    WireMessage message;
    while (ReceiveWire(fd_.Get(), message, kInfiniteTimeout) == 1 && Handle(message)) {
    }
    {
      // The pump reads without a timeout, so its endpoint has to be aborted before the join below.
      std::lock_guard lock(mutex_);
      if (endpoint_) keyboard_.Abort(*endpoint_);
    }
    if (pump_.joinable()) pump_.join();
    if (watcher_.joinable()) {
      // The flag goes up before the wake, so the watcher finds it set when it checks its condition
      // again.
      watchEnded_ = true;
      keyboard_.WakeWaiters();
      watcher_.join();
    }
    ::shutdown(fd_.Get(), SHUT_RDWR);
    // Set last, because the accept loop destroys finished connections and would otherwise wait in
    // the join. The descriptor stays open until then; the shutdown above lets the client see the
    // end at once.
    finished_ = true;
  }

  // False ends the connection.
  bool Handle(const WireMessage& message) {
    if (watcher_.joinable()) return false;  // a watch connection only listens
    switch (message.type) {
      case WireType::List:
        return Send(WireType::ListReply, EncodeWireList(ListOf(keyboard_)));
      case WireType::Presence:
        return Send(WireType::PresenceReply,
                    EncodeWirePresence({keyboard_.Present(),
                                        static_cast<std::uint32_t>(keyboard_.Generation())}));
      case WireType::Ctl: {
        std::string text(message.payload.begin(), message.payload.end());
        std::string reply;
        const bool ok = RunCtlCommand(keyboard_, text, reply);
        return Send(WireType::CtlReply, EncodeWireCtlReply({ok, 0, reply}));
      }
      case WireType::Open:
        return OpenChannel(message.payload);
      case WireType::Watch:
        if (endpoint_ || watcher_.joinable()) return false;
        watcher_ = std::thread([this] { Watch(); });
        return true;
      case WireType::ReportOut: {
        const auto out = DecodeWireReportOut(message.payload);
        if (!out || !endpoint_) return false;
        // Waits on the serving thread, so later messages are handled only after this write is
        // settled. A report that is not taken is answered with false under its own sequence number
        // and does not end the connection.
        const bool taken = keyboard_.Write(*endpoint_, out->report, kInfiniteTimeout);
        return Send(WireType::WriteDone, EncodeWireWriteDone({out->sequence, taken}));
      }
      case WireType::Sync:
        if (!endpoint_) return false;
        keyboard_.Mark(*endpoint_);  // the pump answers when it reaches the mark
        return true;
      default:
        return false;
    }
  }

  // A connection carries one channel: a second Open, or a malformed one, ends it. An unknown
  // collection or an unplugged keyboard only gets a refusal, and the client may ask again on the
  // same connection.
  bool OpenChannel(Bytes payload) {
    const auto open = DecodeWireOpen(payload);
    if (!open || endpoint_) return false;
    std::optional<std::size_t> index;
    for (std::size_t i = 0; i < VkbdCollections().size(); ++i) {
      const VkbdCollection& c = VkbdCollections()[i];
      if (c.usagePage == open->usagePage && c.usage == open->usage) index = i;
    }
    std::uint64_t generation = 0;
    auto endpoint = index ? keyboard_.Open(*index, &generation) : nullptr;
    if (!endpoint) {
      return Send(WireType::OpenReply,
                  EncodeWireOpenReply({false, 0, index ? "the virtual keyboard is unplugged"
                                                       : "no such collection"}));
    }
    {
      std::lock_guard lock(mutex_);
      // Stop may have run while endpoint_ was still empty and so aborted nothing; this catches up
      // for it.
      if (stopping_) keyboard_.Abort(*endpoint);
      endpoint_ = endpoint;
    }
    if (!Send(WireType::OpenReply,
              EncodeWireOpenReply({true, static_cast<std::uint32_t>(generation), ""}))) {
      return false;
    }
    // Started only after the OpenReply went out, so no input report can overtake it. The lambda
    // holds its own shared pointer, which keeps the endpoint alive for the pump.
    pump_ = std::thread([this, endpoint] { Pump(*endpoint); });
    return true;
  }

  // Forwards the endpoint's input reports until it is unplugged (then says Gone)
  // or aborted.
  void Pump(VirtualKeyboard::Endpoint& endpoint) {
    std::uint8_t buf[kFrameSize];
    for (;;) {
      const int n = keyboard_.Read(endpoint, buf, kInfiniteTimeout);
      if (n < 0) break;
      // A read of zero bytes is the mark set by a Sync request, so Synced goes out after the
      // reports read before it.
      const bool sent = n == 0 ? Send(WireType::Synced, {})
                               : Send(WireType::ReportIn, Bytes(buf, static_cast<std::size_t>(n)));
      if (!sent) return;
    }
    Send(WireType::Gone, {});
  }

  // Tells the client the presence now and at every plug and unplug, until the
  // connection ends (the serving thread sets watchEnded_ and wakes it).
  void Watch() {
    VirtualKeyboard::PresenceState state = keyboard_.Presence();
    while (Send(WireType::PresenceReply,
                EncodeWirePresence({state.present, static_cast<std::uint32_t>(state.generation)}))) {
      state = keyboard_.WaitPresenceChange(state, [this] { return watchEnded_.load(); });
      if (watchEnded_) return;
    }
  }

  VirtualKeyboard& keyboard_;
  UniqueFd fd_;
  std::mutex sendMutex_;
  // Guards stopping_ and the setting of endpoint_. The serving thread reads endpoint_ without it,
  // being the only one that sets it.
  std::mutex mutex_;
  bool stopping_ = false;
  std::shared_ptr<VirtualKeyboard::Endpoint> endpoint_;  // set once by the serving thread
  std::thread pump_;
  std::thread watcher_;  // set once by the serving thread
  std::atomic<bool> watchEnded_ = false;
  std::atomic<bool> finished_ = false;
  std::thread thread_;  // last: starts after every member it uses exists
};

VkbdServer::VkbdServer(std::shared_ptr<VirtualKeyboard> keyboard) : keyboard_(std::move(keyboard)) {}

VkbdServer::~VkbdServer() { Stop(); }

bool VkbdServer::Start(const std::string& socketPath, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    listenFd_.Reset();
    return false;
  };
  if (acceptThread_.joinable()) return fail("already serving");
  if (!WireSocketPathFits(socketPath)) return fail("socket path is empty or too long: " + socketPath);

  struct stat st{};
  // lstat does not follow links, so a symbolic link at the path is refused as not a socket, even
  // if it points to one.
  if (::lstat(socketPath.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return fail(socketPath + " exists and is not a socket");
    if (ConnectWire(socketPath, nullptr).Valid()) {
      return fail("another virtual keyboard is serving " + socketPath);
    }
    ::unlink(socketPath.c_str());  // stale: its server is gone
  }

  // Bound under a staging name and renamed into place once listening: a client
  // that sees the socket file can always connect, never meets it refusing.
  const std::string staging = socketPath + ".new";
  // The suffix adds four characters, so a path that fitted above can still be too long here.
  if (!WireSocketPathFits(staging)) return fail("socket path is too long: " + socketPath);
  if (::lstat(staging.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) ::unlink(staging.c_str());
  listenFd_.Reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listenFd_.Valid()) return fail("cannot create a socket: " + ErrnoText());
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, staging.data(), staging.size());
  // The socket file is created owner-only; nobody else may even connect.
  const mode_t oldMask = ::umask(0177);
  const int bound = ::bind(listenFd_.Get(), reinterpret_cast<const sockaddr*>(&addr), sizeof(addr));
  const int bindErrno = errno;
  ::umask(oldMask);
  if (bound != 0) {
    errno = bindErrno;
    return fail("cannot bind " + staging + ": " + ErrnoText());
  }
  // The rename comes after listen, since it makes the socket visible at its real path. The file's
  // identity is read afterwards, for Stop to compare with.
  if (::chmod(staging.c_str(), 0600) != 0 || ::listen(listenFd_.Get(), kListenBacklog) != 0 ||
      ::rename(staging.c_str(), socketPath.c_str()) != 0 || ::stat(socketPath.c_str(), &st) != 0) {
    const std::string why = ErrnoText();
    ::unlink(staging.c_str());
    return fail("cannot listen on " + socketPath + ": " + why);
  }
  socketDev_ = st.st_dev;
  socketIno_ = st.st_ino;
  stopFd_.Reset(::eventfd(0, EFD_CLOEXEC));
  if (!stopFd_.Valid()) {
    ::unlink(socketPath.c_str());
    return fail("cannot create an eventfd: " + ErrnoText());
  }
  path_ = socketPath;
  acceptThread_ = std::thread([this] { AcceptLoop(); });
  return true;
}

void VkbdServer::AcceptLoop() {
  for (;;) {
    pollfd fds[2] = {{listenFd_.Get(), POLLIN, 0}, {stopFd_.Get(), POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Looked at before the listening socket, so waiting clients cannot delay a stop.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    UniqueFd peer(::accept4(listenFd_.Get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!peer.Valid()) {
      // Out of descriptors or memory the connection stays queued and poll reports
      // it again at once: pause (still stoppable) instead of spinning. Other
      // failures concern one connection that is already gone.
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        pollfd stop{stopFd_.Get(), POLLIN, 0};
        if (::poll(&stop, 1, kAcceptRetryMs) > 0) return;
      }
      continue;
    }
    if (!PeerIsOwner(peer.Get())) continue;  // closed at once
    // Finished connections are collected when the next client is admitted. The list needs no lock:
    // Stop touches it only after joining this thread.
    std::erase_if(connections_, [](const auto& c) { return c->Finished(); });
    connections_.push_back(std::make_unique<Connection>(*keyboard_, std::move(peer)));
  }
}

void VkbdServer::Stop() {
  if (!acceptThread_.joinable()) return;
  const std::uint64_t one = 1;
  // Nothing reads the eventfd, so it stays readable and ends whichever poll the accept loop is in.
  [[maybe_unused]] const ssize_t n = ::write(stopFd_.Get(), &one, sizeof(one));
  acceptThread_.join();
  // All are told to stop before the first is joined, so their threads wind down side by side;
  // clear() then joins them one by one.
  for (auto& c : connections_) c->Stop();
  connections_.clear();
  listenFd_.Reset();
  stopFd_.Reset();
  // Remove the socket file only while it is still the one this server made.
  struct stat st{};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == socketDev_ && st.st_ino == socketIno_) {
    ::unlink(path_.c_str());
  }
  keyboard_->Flush();
}

}  // namespace tarvolin::vkbd
