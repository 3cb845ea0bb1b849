/*
 * Follows the compositor's windows over the wlroots foreign-toplevel protocol and reports the app
 * id of the activated one. Start binds the manager and makes two round trips to gather the initial
 * state; afterwards Dispatch takes in what has arrived without waiting for more. The static
 * callbacks run inside those calls and maintain the toplevel list in two stages: events fill
 * pending fields and OnDone commits them. Publish then turns the list into a single report.
 */
#include "focus/wlr_focus_watcher.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <list>

#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace tarvolin::focus {

namespace {

// The newest version whose events we know; a compositor offering less is fine.
constexpr uint32_t kManagerVersion = 3;

class WlrFocusWatcher final : public FocusWatcher {
 public:
  explicit WlrFocusWatcher(wl_display* display) : display_(display) {}
  ~WlrFocusWatcher() override {
    // The proxies go before the display, because disconnecting frees the display they belong to.
    // The manager is null if Start found none or the compositor ended it.
    for (auto& t : toplevels_) zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
    if (manager_) zwlr_foreign_toplevel_manager_v1_destroy(manager_);
    if (registry_) wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
  }

  bool Start(FocusWords& why) {
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // OnGlobal runs during this round trip, so a null manager_ afterwards means the compositor did
    // not offer the protocol.
    if (wl_display_roundtrip(display_) < 0) {
      why = {"FOCUS_WAYLAND_NO_ANSWER", ""};
      return false;
    }
    if (!manager_) {
      why = {"FOCUS_WAYLAND_NO_TOPLEVELS", ""};
      return false;
    }
    // The first round trip brought the toplevels, the second their states.
    if (wl_display_roundtrip(display_) < 0) {
      why = {"FOCUS_WAYLAND_NO_ANSWER", ""};
      return false;
    }
    Publish();
    return true;
  }

  const char* Backend() const override { return "wlroots"; }
  int Fd() const override { return wl_display_get_fd(display_); }

  bool Dispatch() override {
    // prepare_read refuses while events are still queued, so they are dispatched until it
    // succeeds.
    while (wl_display_prepare_read(display_) != 0) {
      if (wl_display_dispatch_pending(display_) < 0) return false;
    }
    wl_display_flush(display_);
    pollfd p{Fd(), POLLIN, 0};
    // A successful prepare_read must be ended by read_events or cancel_read, or other threads
    // reading this display could hang. The zero time-out keeps the poll from waiting.
    if (::poll(&p, 1, 0) > 0) {
      if (wl_display_read_events(display_) < 0) return false;
    } else {
      wl_display_cancel_read(display_);
    }
    // read_events only queues events; their callbacks run here, before Publish looks at the list.
    if (wl_display_dispatch_pending(display_) < 0 || wl_display_get_error(display_) != 0) return false;
    Publish();
    return true;
  }

 private:
  // One window as the compositor announced it. The pending fields collect events until OnDone, so
  // Publish does not see a half-applied change.
  struct Toplevel {
    WlrFocusWatcher* owner = nullptr;
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    std::string appId, pendingAppId;
    bool activated = false, pendingActivated = false;
  };

  static void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
    auto* self = static_cast<WlrFocusWatcher*>(data);
    if (self->manager_ || std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0) return;
    // Binding above the offered version is a protocol error, and binding above kManagerVersion
    // could bring events the listeners have no entry for. An offer of 2 binds 2; an offer of 5
    // binds 3.
    self->manager_ = static_cast<zwlr_foreign_toplevel_manager_v1*>(wl_registry_bind(
        registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(self->manager_, &kManagerListener, self);
  }
  static void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

  static void OnToplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* handle) {
    auto* self = static_cast<WlrFocusWatcher*>(data);
    Toplevel& t = self->toplevels_.emplace_back();
    t.owner = self;
    t.handle = handle;
    // Attached at once, so the handle's first events already find a listener.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &kHandleListener, &t);
  }
  static void OnFinished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    auto* self = static_cast<WlrFocusWatcher*>(data);
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
    // Null keeps the destructor from destroying the manager a second time.
    self->manager_ = nullptr;
  }

  static void OnTitle(void*, zwlr_foreign_toplevel_handle_v1*, const char*) {}  // titles are never kept
  static void OnAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    static_cast<Toplevel*>(data)->pendingAppId = appId ? appId : "";
  }
  static void OnOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}
  static void OnState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    auto& t = *static_cast<Toplevel*>(data);
    // Each event carries the full set of states, so a set without the activated value means the
    // window is no longer active.
    t.pendingActivated = false;
    // An array of 32-bit state values; a trailing partial value is ignored.
    const auto* bytes = static_cast<const unsigned char*>(states->data);
    // A size of 10 reads the values at 0 and 4 and stops at 8, since 8 + 4 would pass the end.
    for (size_t at = 0; at + sizeof(uint32_t) <= states->size; at += sizeof(uint32_t)) {
      uint32_t state = 0;
      std::memcpy(&state, bytes + at, sizeof state);
      if (state == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) t.pendingActivated = true;
    }
  }
  static void OnDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto& t = *static_cast<Toplevel*>(data);
    t.appId = t.pendingAppId;
    t.activated = t.pendingActivated;
  }
  static void OnClosed(void* data, zwlr_foreign_toplevel_handle_v1*) {
    auto& t = *static_cast<Toplevel*>(data);
    WlrFocusWatcher* self = t.owner;
    zwlr_foreign_toplevel_handle_v1_destroy(t.handle);
    // Compared by address, as two windows may share an app id. `t` is gone after this line.
    self->toplevels_.remove_if([&](const Toplevel& x) { return &x == &t; });
  }
  static void OnParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

  // Read once all that arrived is dispatched: the toplevel losing the focus and
  // the one gaining it report in either order, and a window in between would
  // read as no window at all.
  void Publish() {
    FocusedWindow window;
    // No activated toplevel, or one with an empty app id, gives a window without ids.
    const auto active = std::find_if(toplevels_.begin(), toplevels_.end(), [](const Toplevel& t) { return t.activated; });
    if (active != toplevels_.end()) AddId(window.ids, active->appId);
    Report(std::move(window));
  }

  // libwayland keeps the pointer to a listener instead of copying it, so these have static
  // storage.
  static constexpr wl_registry_listener kRegistryListener{&OnGlobal, &OnGlobalRemove};
  static constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener{&OnToplevel, &OnFinished};
  // The entries follow the protocol's event order; OnOutput stands twice, for entering and for
  // leaving an output.
  static constexpr zwlr_foreign_toplevel_handle_v1_listener kHandleListener{
      &OnTitle, &OnAppId, &OnOutput, &OnOutput, &OnState, &OnDone, &OnClosed, &OnParent};

  // Owned by the watcher: the destructor disconnects it.
  wl_display* display_;
  wl_registry* registry_ = nullptr;
  zwlr_foreign_toplevel_manager_v1* manager_ = nullptr;
  std::list<Toplevel> toplevels_;  // stable addresses: each is a listener's data
};

}  // namespace

std::unique_ptr<FocusWatcher> OpenWlrFocusWatcher(const std::string& display, FocusWords& why) {
  wl_display* connection = wl_display_connect(display.empty() ? nullptr : display.c_str());
  if (!connection) {
    why = {"FOCUS_WAYLAND_NO_CONNECT", display};
    return nullptr;
  }
  // The watcher owns the connection from here, so a failed Start also disconnects it.
  auto watcher = std::make_unique<WlrFocusWatcher>(connection);
  if (!watcher->Start(why)) return nullptr;
  return watcher;
}

}  // namespace tarvolin::focus
