/*
 * Follows the active window of an X server and reports its identifiers and process. Opening
 * connects, picks the root window of the connection's default screen and hands both to a watcher.
 * Its start resolves the EWMH atoms, checks that the window manager lists the property, subscribes
 * to changes on the root and reports the window active at that moment. From then on the owner
 * waits on the descriptor and calls the dispatch, which drains xcb's queue and reads the property
 * again when it has changed. A start or dispatch that returns false leaves nothing more to wait
 * for.
 */
#include "focus/x11_focus_watcher.h"

#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>
#include <xcb/xcb_icccm.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tarvolin::focus {

namespace {

// xcb hands out events allocated with malloc, so a unique_ptr needs free here instead of delete.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

class X11FocusWatcher final : public FocusWatcher {
 public:
  X11FocusWatcher(xcb_connection_t* connection, xcb_window_t root) : connection_(connection), root_(root) {}
  // The watcher owns the connection from construction on, also when Start fails. The atoms are
  // wiped only if they were resolved, and the connection is closed last.
  ~X11FocusWatcher() override {
    if (atomsReady_) xcb_ewmh_connection_wipe(&ewmh_);
    xcb_disconnect(connection_);
  }

  bool Start(FocusWords& why) {
    // The atoms come first because the later EWMH calls and the comparison in Dispatch use them.
    atomsReady_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(connection_, &ewmh_), nullptr) != 0;
    if (!atomsReady_) {
      why = {"FOCUS_X11_NO_ANSWER", ""};
      return false;
    }
    if (!ManagerPublishesActiveWindow()) {
      why = {"FOCUS_X11_NO_ACTIVE_WINDOW", ""};
      return false;
    }
    // Listen before reading, so that no change falls between the two.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    ReadActiveWindow();
    // The attribute change is sent without waiting for an answer; a connection that broke on the
    // way shows up here.
    return xcb_connection_has_error(connection_) == 0;
  }

  const char* Backend() const override { return "X11"; }
  int Fd() const override { return xcb_get_file_descriptor(connection_); }

  // Several queued changes lead to one read: three notifies drained together set the flag once and
  // give one report. False means that the connection is broken.
  bool Dispatch() override {
    bool activeChanged = false;
    // Replies waited for below may read events off the socket into xcb's own
    // queue, so the queue is emptied until it stays empty.
    for (;;) {
      while (std::unique_ptr<xcb_generic_event_t, FreeDeleter> event{xcb_poll_for_event(connection_)}) {
        // The top bit of the type marks an event sent by another client with SendEvent; masking it
        // off lets both kinds match.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY) continue;
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event.get());
        if (notify->window == root_ && notify->atom == ewmh_._NET_ACTIVE_WINDOW) activeChanged = true;
      }
      if (!activeChanged) break;
      // Cleared before the read, so that only a change drained afterwards causes another round.
      activeChanged = false;
      ReadActiveWindow();
    }
    return xcb_connection_has_error(connection_) == 0;
  }

 private:
  bool ManagerPublishesActiveWindow() {
    xcb_ewmh_get_atoms_reply_t supported;
    if (!xcb_ewmh_get_supported_reply(&ewmh_, xcb_ewmh_get_supported(&ewmh_, 0), &supported, nullptr)) {
      return false;
    }
    bool found = false;
    for (uint32_t i = 0; i < supported.atoms_len; ++i) found = found || supported.atoms[i] == ewmh_._NET_ACTIVE_WINDOW;
    // The atom list belongs to the reply, so the search ends before the wipe and only the result
    // is kept.
    xcb_ewmh_get_atoms_reply_wipe(&supported);
    return found;
  }

  // Reports exactly once per call. With no active window, or no answer, the report carries an
  // empty window, so listeners also learn that the focus is gone.
  void ReadActiveWindow() {
    xcb_window_t active = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_active_window_reply(&ewmh_, xcb_ewmh_get_active_window(&ewmh_, 0), &active, nullptr)) {
      active = XCB_WINDOW_NONE;
    }
    FocusedWindow window;
    if (active != XCB_WINDOW_NONE) {
      // All three requests go out before the first reply is waited for.
      const auto classCookie = xcb_icccm_get_wm_class(connection_, active);
      const auto pidCookie = xcb_ewmh_get_wm_pid(&ewmh_, active);
      const auto machineCookie = xcb_icccm_get_wm_client_machine(connection_, active);
      xcb_icccm_get_wm_class_reply_t wmClass;
      if (xcb_icccm_get_wm_class_reply(connection_, classCookie, &wmClass, nullptr)) {
        // Both names point into the reply and must be used before it is wiped.
        AddId(window.ids, wmClass.instance_name);
        AddId(window.ids, wmClass.class_name);
        xcb_icccm_get_wm_class_reply_wipe(&wmClass);
      }
      const bool local = RunsHere(machineCookie);
      uint32_t pid = 0;
      // The reply is fetched before `local` is tested, so it is collected for a remote client too.
      // The upper bound keeps the cast from going negative: 4294967295 is refused and does not
      // become -1.
      if (xcb_ewmh_get_wm_pid_reply(&ewmh_, pidCookie, &pid, nullptr) && local && pid > 0 && pid <= INT_MAX) {
        window.pid = static_cast<int>(pid);
        AddId(window.ids, ExecutableName(window.pid));
      }
    }
    Report(std::move(window));
  }

  // A window's _NET_WM_PID names a process on the machine of WM_CLIENT_MACHINE;
  // with none given the client is taken to be local.
  bool RunsHere(xcb_get_property_cookie_t machineCookie) {
    xcb_icccm_get_text_property_reply_t machine;
    if (!xcb_icccm_get_wm_client_machine_reply(connection_, machineCookie, &machine, nullptr)) return true;
    // One byte less than the buffer is offered to gethostname, so the zeroed last byte still ends
    // a name that fills it.
    char host[256] = {};
    // The property's text is compared by its length, as it need not end in a zero byte. If the own
    // host name cannot be read, the client counts as local.
    const bool local = ::gethostname(host, sizeof host - 1) != 0 || std::string(machine.name, machine.name_len) == host;
    xcb_icccm_get_text_property_reply_wipe(&machine);
    return local;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_;
  xcb_ewmh_connection_t ewmh_{};
  bool atomsReady_ = false;
};

}  // namespace

std::string ExecutableName(int pid, const std::string& procRoot) {
  const std::filesystem::path dir = std::filesystem::path(procRoot) / std::to_string(pid);
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink(dir / "exe", ec);
  // A link that cannot be read, or a target without a last part, falls through to comm.
  if (!ec && exe.has_filename()) {
    std::string name = exe.filename().string();
    // A replaced executable reads "/usr/bin/name (deleted)".
    constexpr std::string_view kDeleted = " (deleted)";
    if (name.ends_with(kDeleted)) name.resize(name.size() - kDeleted.size());
    return name;
  }
  std::string comm;
  // A file that cannot be opened leaves `comm` empty, so a process that has ended gives an empty
  // name.
  std::getline(std::ifstream(dir / "comm"), comm);
  return comm;
}

std::unique_ptr<FocusWatcher> OpenX11FocusWatcher(const std::string& display, FocusWords& why) {
  int screenNumber = 0;
  xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
  // xcb_connect returns an object even on failure, and that object must be disconnected too.
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    why = {"FOCUS_X11_NO_CONNECT", display};
    return nullptr;
  }
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // `rem` counts the screens left, including the current one. With one screen and number 1, a
  // single step brings it to 0, and the check below stops before `data` is read.
  for (int i = 0; i < screenNumber && it.rem > 0; ++i) xcb_screen_next(&it);
  if (it.rem == 0) {
    xcb_disconnect(connection);
    why = {"FOCUS_X11_NO_SCREEN", std::to_string(screenNumber)};
    return nullptr;
  }
  // The watcher takes over the connection here, so a failed Start needs no disconnect: destroying
  // the watcher closes it.
  auto watcher = std::make_unique<X11FocusWatcher>(connection, it.data->root);
  if (!watcher->Start(why)) return nullptr;
  return watcher;
}

}  // namespace tarvolin::focus
