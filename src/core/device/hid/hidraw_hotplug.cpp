#include "core/device/hid/hidraw_hotplug.h"

#include <fcntl.h>
#include <libudev.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string_view>

#include "core/device/hid/hidraw_paths.h"
#include "core/platform/dir_watch.h"
#include "core/platform/wake_fd.h"

namespace tarvolin {

namespace {

struct UdevUnref {
  void operator()(udev* u) const { udev_unref(u); }
};
struct MonitorUnref {
  void operator()(udev_monitor* m) const { udev_monitor_unref(m); }
};

// Add, remove and change events of the hidraw subsystem, after udev has handled
// them (the node then exists with its final owner and mode).
class UdevMonitor {
 public:
  static std::optional<UdevMonitor> Create() {
    UdevMonitor m;
    m.udev_.reset(udev_new());
    if (!m.udev_) return std::nullopt;
    m.monitor_.reset(udev_monitor_new_from_netlink(m.udev_.get(), "udev"));
    if (!m.monitor_ || udev_monitor_filter_add_match_subsystem_devtype(m.monitor_.get(), "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(m.monitor_.get()) < 0) {
      return std::nullopt;
    }
    return m;
  }
  int Fd() const { return udev_monitor_get_fd(monitor_.get()); }
  // The monitor's socket is non-blocking: reads until it is empty.
  bool Drain() {
    bool seen = false;
    while (udev_device* d = udev_monitor_receive_device(monitor_.get())) {
      udev_device_unref(d);
      seen = true;
    }
    return seen;
  }

 private:
  std::unique_ptr<udev, UdevUnref> udev_;
  std::unique_ptr<udev_monitor, MonitorUnref> monitor_;
};

class HidrawPresenceEvents final : public HidPresenceEvents {
 public:
  explicit HidrawPresenceEvents(const HidrawRoots& roots) {
    if (::access(roots.udevControl.c_str(), F_OK) == 0) udev_ = UdevMonitor::Create();
    if (!udev_) dir_.emplace(roots.dev);
  }

  Wake Wait(const std::string& heldPath, int pollMs) override {
    Hold(heldPath);
    const int sourceFd = udev_ ? udev_->Fd() : dir_->Valid() ? dir_->Fd() : -1;
    for (;;) {
      pollfd fds[3] = {{wake_.Get(), POLLIN, 0}, {sourceFd, POLLIN, 0}, {held_.Get(), 0, 0}};
      const nfds_t count = held_.Valid() ? 3 : 2;
      const int n = ::poll(fds, count, sourceFd >= 0 ? -1 : pollMs);
      if (n < 0 && errno == EINTR) continue;
      if (fds[0].revents != 0) return Wake::Interrupted;
      if (n <= 0) return Wake::TimedOut;
      if (count == 3 && (fds[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        held_.Reset();
        return Wake::Changed;
      }
      if (fds[1].revents != 0 && DrainSource()) return Wake::Changed;
    }
  }

  void Interrupt() override { wake_.Signal(); }

 private:
  bool DrainSource() {
    if (udev_) return udev_->Drain();
    return dir_->Drain([](std::string_view name) { return IsHidrawNodePath("/" + std::string(name)); });
  }

  // A handle of its own on the held node, opened for nothing but its hang-up:
  // polled with no events, the reports queued on it never wake the watch.
  void Hold(const std::string& path) {
    if (path == heldPath_) return;
    heldPath_ = path;
    held_.Reset();
    const auto parsed = path.empty() ? std::nullopt : ParseCollectionPath(path);
    if (parsed) held_.Reset(::open(parsed->node.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  }

  WakeFd wake_;
  std::optional<UdevMonitor> udev_;
  std::optional<DirWatch> dir_;
  std::string heldPath_;
  UniqueFd held_;
};

}  // namespace

std::unique_ptr<HidPresenceEvents> MakeHidrawPresenceEvents(const HidrawRoots& roots) {
  return std::make_unique<HidrawPresenceEvents>(roots);
}

}  // namespace tarvolin
