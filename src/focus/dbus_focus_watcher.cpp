/*
 * Receives focus reports as D-Bus method calls and lets another process ask for the latest one.
 * OpenDbusFocusWatcher connects, claims the bus name, queues an optional script reload and runs
 * Dispatch once; after that Dispatch is to be called whenever Fd is readable. Dispatch drains the
 * queue into Handle, which passes reports to the base class, answers queries from it and
 * recognises the unload answer by its serial. AskDbusFocusOwner is the client side: it opens a
 * connection of its own and blocks for the answer.
 */
#include "focus/dbus_focus_watcher.h"

#include <dbus/dbus.h>

#include <cstring>

namespace tarvolin::focus {

namespace {

constexpr const char* kActivatedMethod = "WindowActivated";
constexpr const char* kUnloadScriptMethod = "unloadScript";
constexpr const char* kStartScriptsMethod = "start";
constexpr const char* kCurrentMethod = "Current";
// Current() before any script has reported: "no window" would be a wrong answer.
constexpr const char* kNothingHeardError = "org.tarvolin.AppFocus1.Error.NothingHeard";
constexpr int kAskTimeoutMs = 2000;

// A private libdbus connection must be closed before its last reference is dropped; unref alone
// does not close it.
struct ConnectionCloser {
  void operator()(DBusConnection* c) const {
    dbus_connection_close(c);
    dbus_connection_unref(c);
  }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionCloser>;
struct MessageUnref {
  void operator()(DBusMessage* m) const { dbus_message_unref(m); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection, so that closing it never touches one the program shares.
Connection ConnectSessionBus(FocusWords& why) {
  DBusError error;
  dbus_error_init(&error);
  Connection connection(dbus_bus_get_private(DBUS_BUS_SESSION, &error));
  if (!connection) {
    // The message is copied into `why` before dbus_error_free releases it.
    why = {"FOCUS_NO_SESSION_BUS", error.message ? error.message : ""};
    dbus_error_free(&error);
    return nullptr;
  }
  // dbus_bus_get_private turns exit-on-disconnect on; left so, losing the bus would end the whole
  // process instead of making Dispatch return false.
  dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
  return connection;
}

class DbusFocusWatcher final : public FocusWatcher {
 public:
  DbusFocusWatcher(Connection connection, std::string backend)
      : connection_(std::move(connection)), backend_(std::move(backend)) {}

  const char* Backend() const override { return backend_.c_str(); }
  int Fd() const override {
    int fd = -1;
    dbus_connection_get_unix_fd(connection_.get(), &fd);
    return fd;
  }

  // Asks KWin to unload the script; the answer comes to Handle.
  void ReloadKwinScript(const char* script) {
    Message unload(
        dbus_message_new_method_call(kKwinBusName, kKwinScriptingPath, kKwinScriptingInterface, kUnloadScriptMethod));
    if (!unload || !dbus_message_append_args(unload.get(), DBUS_TYPE_STRING, &script, DBUS_TYPE_INVALID)) return;
    // Without this the bus could try to start a KWin service just to deliver the request.
    dbus_message_set_auto_start(unload.get(), FALSE);
    dbus_uint32_t serial = 0;
    // The call does not wait, so the serial is the only link to its answer. It stays 0 if the send
    // fails, and then no answer is expected.
    if (dbus_connection_send(connection_.get(), unload.get(), &serial)) unloadSerial_ = serial;
  }

  bool Dispatch() override {
    // Messages may wait in libdbus's queue with nothing left on the socket.
    if (!dbus_connection_read_write(connection_.get(), 0)) return false;
    while (Message message{dbus_connection_pop_message(connection_.get())}) Handle(message.get());
    // Sends the replies and the start call that Handle queued, which could otherwise sit there
    // until the next Dispatch.
    dbus_connection_flush(connection_.get());
    return dbus_connection_get_is_connected(connection_.get());
  }

 private:
  void Handle(DBusMessage* message) {
    // 0 means no answer is awaited. The first test also keeps messages that are not replies, whose
    // reply serial is 0, from matching.
    if (unloadSerial_ != 0 && dbus_message_get_reply_serial(message) == unloadSerial_) return Unloaded(message);
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    const char* path = dbus_message_get_path(message);
    if (!path || std::strcmp(path, kFocusObjectPath) != 0) {
      return ReplyError(message, DBUS_ERROR_UNKNOWN_OBJECT, "no such object");
    }
    if (dbus_message_is_method_call(message, kFocusInterface, kActivatedMethod)) {
      const char* resourceClass = nullptr;
      const char* resourceName = nullptr;
      // The strings point into the message; AddId takes them by value, so the window keeps its own
      // copies.
      if (!dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &resourceClass, DBUS_TYPE_STRING,
                                 &resourceName, DBUS_TYPE_INVALID)) {
        return ReplyError(message, DBUS_ERROR_INVALID_ARGS, "WindowActivated takes two strings");
      }
      FocusedWindow window;
      // The class goes first and so ranks as the more specific id. A name equal to it is dropped,
      // and two empty strings leave no ids, which means no window.
      AddId(window.ids, resourceClass);
      AddId(window.ids, resourceName);
      Report(std::move(window));
      return Reply(Message(dbus_message_new_method_return(message)));
    }
    if (dbus_message_is_method_call(message, kFocusInterface, kCurrentMethod)) {
      if (Changes() == 0) {
        const std::string text = "the running tarvolin has heard nothing from the " + backend_ + " yet";
        return ReplyError(message, kNothingHeardError, text.c_str());
      }
      Message reply(dbus_message_new_method_return(message));
      if (!reply) return;
      DBusMessageIter it, array;
      dbus_message_iter_init_append(reply.get(), &it);
      dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING_AS_STRING, &array);
      // An empty array is a valid answer and means that no window has the focus.
      for (const auto& id : Current().ids) {
        const char* text = id.c_str();
        dbus_message_iter_append_basic(&array, DBUS_TYPE_STRING, &text);
      }
      dbus_message_iter_close_container(&it, &array);
      return Reply(std::move(reply));
    }
    ReplyError(message, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
  }

  // unloadScript answers whether the script was loaded; only then is it started
  // again. An error (no KWin on this bus) ends the matter.
  void Unloaded(DBusMessage* answer) {
    // Cleared before the answer is judged, so one request leads to at most one start.
    unloadSerial_ = 0;
    dbus_bool_t wasLoaded = FALSE;
    // The tests run in order: wasLoaded is read only from a normal reply, and an error message
    // stops at the first test.
    if (dbus_message_get_type(answer) != DBUS_MESSAGE_TYPE_METHOD_RETURN ||
        !dbus_message_get_args(answer, nullptr, DBUS_TYPE_BOOLEAN, &wasLoaded, DBUS_TYPE_INVALID) || !wasLoaded) {
      return;
    }
    Message start(
        dbus_message_new_method_call(kKwinBusName, kKwinScriptingPath, kKwinScriptingInterface, kStartScriptsMethod));
    if (!start) return;
    // Nothing reads the outcome, so KWin is told that no reply is wanted.
    dbus_message_set_no_reply(start.get(), TRUE);
    dbus_message_set_auto_start(start.get(), FALSE);
    dbus_connection_send(connection_.get(), start.get(), nullptr);
  }

  void Reply(Message reply) {
    if (reply) dbus_connection_send(connection_.get(), reply.get(), nullptr);
  }
  void ReplyError(DBusMessage* message, const char* name, const char* text) {
    if (dbus_message_get_no_reply(message)) return;
    Reply(Message(dbus_message_new_error(message, name, text)));
  }

  Connection connection_;
  std::string backend_;
  dbus_uint32_t unloadSerial_ = 0;
};

}  // namespace

std::unique_ptr<FocusWatcher> OpenDbusFocusWatcher(const std::string& backend, FocusWords& why,
                                                   const char* kwinScript) {
  Connection connection = ConnectSessionBus(why);
  if (!connection) return nullptr;
  DBusError error;
  dbus_error_init(&error);
  // Without DO_NOT_QUEUE a taken name would put this connection in line for it, to become the
  // owner at some later time.
  const int result = dbus_bus_request_name(connection.get(), kFocusBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
  if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    why = {result == DBUS_REQUEST_NAME_REPLY_EXISTS ? "FOCUS_BUS_NAME_TAKEN" : "FOCUS_BUS_NAME_REFUSED", kFocusBusName};
    dbus_error_free(&error);
    return nullptr;
  }
  // The watcher owns the connection from here; destroying it closes the connection, at which the
  // bus releases the name.
  auto watcher = std::make_unique<DbusFocusWatcher>(std::move(connection), backend);
  // Asked only now, with the name owned, since the reloaded script sends its report to that name.
  if (kwinScript) watcher->ReloadKwinScript(kwinScript);
  // One pass sends the unload request and takes in what has already come; an answer that arrives
  // later is handled by a later Dispatch.
  if (!watcher->Dispatch()) {
    why = {"FOCUS_BUS_CLOSED", ""};
    return nullptr;
  }
  return watcher;
}

std::optional<std::vector<std::string>> AskDbusFocusOwner(FocusWords& why, bool* ownerRunning) {
  if (ownerRunning) *ownerRunning = false;
  Connection connection = ConnectSessionBus(why);
  if (!connection) return std::nullopt;
  DBusError error;
  dbus_error_init(&error);
  if (!dbus_bus_name_has_owner(connection.get(), kFocusBusName, &error)) {
    why = {"FOCUS_BUS_NAME_FREE", kFocusBusName};
    dbus_error_free(&error);
    return std::nullopt;
  }
  // Set before the query, so a caller can tell an owner that fails to answer from no owner at all.
  if (ownerRunning) *ownerRunning = true;
  Message call(dbus_message_new_method_call(kFocusBusName, kFocusObjectPath, kFocusInterface, kCurrentMethod));
  if (!call) return std::nullopt;
  // Blocks for at most kAskTimeoutMs, 2000 ms. An error reply also comes back as null, with its
  // name in `error`.
  Message reply(dbus_connection_send_with_reply_and_block(connection.get(), call.get(), kAskTimeoutMs, &error));
  if (!reply) {
    why = dbus_error_has_name(&error, kNothingHeardError)
              ? FocusWords{"FOCUS_BUS_NOTHING_HEARD", ""}
              : FocusWords{"FOCUS_BUS_NO_ANSWER", std::string(kFocusBusName) + " (" + (error.message ? error.message : "") + ")"};
    dbus_error_free(&error);
    return std::nullopt;
  }
  DBusMessageIter it, array;
  // The type is checked before recursing, so an owner that answers something else gives a reason
  // in `why` rather than wrong ids.
  if (!dbus_message_iter_init(reply.get(), &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY ||
      dbus_message_iter_get_element_type(&it) != DBUS_TYPE_STRING) {
    why = {"FOCUS_BUS_BAD_ANSWER", kFocusBusName};
    return std::nullopt;
  }
  std::vector<std::string> ids;
  dbus_message_iter_recurse(&it, &array);
  // Past the last element the type becomes DBUS_TYPE_INVALID. An empty array thus gives an empty
  // list, which means no window, unlike nullopt.
  while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRING) {
    const char* text = nullptr;
    dbus_message_iter_get_basic(&array, &text);
    ids.emplace_back(text ? text : "");
    dbus_message_iter_next(&array);
  }
  return ids;
}

}  // namespace tarvolin::focus
