#include "core/device/hid/vkbd_presence.h"

#include <poll.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

#include "core/device/hid/vkbd_wire.h"
#include "core/platform/dir_watch.h"
#include "core/platform/wake_fd.h"

namespace tarvolin {

namespace {

// The server answers a Watch at once; one that does not within this time is not
// listening (or predates Watch) and the socket is polled instead.
constexpr int kSubscribeTimeoutMs = 1000;

class VkbdPresenceEvents final : public HidPresenceEvents {
 public:
  explicit VkbdPresenceEvents(const std::string& socketPath)
      : socketPath_(socketPath),
        socketName_(std::filesystem::path(socketPath).filename().string()),
        dir_(std::filesystem::path(socketPath).parent_path().empty()
                 ? std::string(".")
                 : std::filesystem::path(socketPath).parent_path().string()) {
    Subscribe();
  }

  Wake Wait(const std::string& /*heldPath*/, int pollMs) override {
    for (;;) {
      // Without a Watch connection to a socket that exists, nothing would say when
      // its server plugs the keyboard: poll then.
      struct stat st {};
      const bool blind = !dir_.Valid() || (!watch_.Valid() && ::stat(socketPath_.c_str(), &st) == 0);
      pollfd fds[3] = {{wake_.Get(), POLLIN, 0}, {dir_.Fd(), POLLIN, 0}, {watch_.Get(), POLLIN, 0}};
      const int n = ::poll(fds, watch_.Valid() ? 3 : 2, blind ? pollMs : -1);
      if (n < 0 && errno == EINTR) continue;
      if (fds[0].revents != 0) return Wake::Interrupted;
      if (n <= 0) {
        if (!watch_.Valid()) Subscribe();
        return Wake::TimedOut;
      }
      if (fds[1].revents != 0 && dir_.Drain([this](std::string_view name) { return name == socketName_; })) {
        Subscribe();  // a server that starts anew, or one that went away
        return Wake::Changed;
      }
      if (watch_.Valid() && fds[2].revents != 0) {
        WireMessage message;
        const int got = ReceiveWire(watch_.Get(), message, kSubscribeTimeoutMs);
        if (got == 0) continue;
        if (got < 0 || message.type != WireType::PresenceReply) watch_.Reset();  // hang-up: the server is gone
        return Wake::Changed;
      }
    }
  }

  void Interrupt() override { wake_.Signal(); }

 private:
  void Subscribe() {
    watch_ = ConnectWire(socketPath_, nullptr);
    WireMessage reply;
    if (watch_.Valid() && (!SendWire(watch_.Get(), WireType::Watch, {}) ||
                           ReceiveWire(watch_.Get(), reply, kSubscribeTimeoutMs) != 1 ||
                           reply.type != WireType::PresenceReply)) {
      watch_.Reset();
    }
  }

  const std::string socketPath_;
  const std::string socketName_;
  WakeFd wake_;
  DirWatch dir_;
  UniqueFd watch_;
};

}  // namespace

std::unique_ptr<HidPresenceEvents> MakeVkbdPresenceEvents(const std::string& socketPath) {
  return std::make_unique<VkbdPresenceEvents>(socketPath);
}

}  // namespace tarvolin
