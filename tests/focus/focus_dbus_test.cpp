// The receiver of the KWin script and the GNOME Shell extension, on a private
// session bus; the calls are made as the scripts make them.
#include <gtest/gtest.h>

#include <dbus/dbus.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "focus/dbus_focus_watcher.h"
#include "focus/focus_backend.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"

namespace tarvolin::focus {
namespace {

// libdbus reads the session bus address once per process, so one bus serves
// every test of this program.
class PrivateBus : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    bus_ = new test::BackgroundChild({"/usr/bin/dbus-daemon", "--session", "--nofork", "--print-address=1"});
    const auto address = bus_->ReadLine(10000);
    if (address && !address->empty()) ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
  }
  static void TearDownTestSuite() {
    delete bus_;
    bus_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(std::getenv("DBUS_SESSION_BUS_ADDRESS")) << "dbus-daemon did not start"; }
  // dbus-send as the KWin script's callDBus sends it: two strings.
  test::ChildResult ScriptCall(const std::string& appClass, const std::string& appInstance) {
    return test::RunProgram({"/usr/bin/dbus-send", "--session", "--print-reply", std::string("--dest=") + kFocusBusName,
                             kFocusObjectPath, std::string(kFocusInterface) + ".WindowActivated",
                             "string:" + appClass, "string:" + appInstance});
  }
  bool WaitForIds(FocusWatcher& watcher, const std::vector<std::string>& ids) {
    return test::WaitUntil([&] {
      WaitAndDispatch(watcher, 10);
      return watcher.Current().ids == ids;
    });
  }
  // `tarvolinctl app-profile current` in a KDE session, `watcher` answering it meanwhile.
  static test::ChildResult CtlCurrentOnKde(FocusWatcher& watcher) {
    test::ChildOptions kde;
    kde.set = {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "KDE"}};
    test::ChildResult r;
    std::atomic<bool> done{false};
    std::thread ctl([&] {
      r = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "app-profile", "current"}, kde);
      done = true;
    });
    test::WaitUntil([&] {
      WaitAndDispatch(watcher, 10);
      return done.load();
    });
    ctl.join();
    return r;
  }
  static test::BackgroundChild* bus_;
};

test::BackgroundChild* PrivateBus::bus_ = nullptr;

TEST_F(PrivateBus, ReceivesTheScriptsCallsAndAnswersCurrent) {
  FocusWords why;
  auto watcher = OpenDbusFocusWatcher("KWin script", why);
  ASSERT_TRUE(watcher) << why.key;
  EXPECT_STREQ(watcher->Backend(), "KWin script");
  test::ChildResult call;
  std::thread caller([&] { call = ScriptCall("firefox", "Navigator"); });  // it waits for the answer
  EXPECT_TRUE(WaitForIds(*watcher, {"firefox", "Navigator"}));
  caller.join();
  EXPECT_EQ(call.exit, 0) << call.err;

  // Another program asks the receiver what it last heard.
  std::optional<std::vector<std::string>> asked;
  std::atomic<bool> answered{false};
  std::thread asker([&] {
    asked = AskDbusFocusOwner(why);
    answered = true;
  });
  test::WaitUntil([&] {
    WaitAndDispatch(*watcher, 10);
    return answered.load();
  });
  asker.join();
  ASSERT_TRUE(asked) << why.key;
  EXPECT_EQ(*asked, (std::vector<std::string>{"firefox", "Navigator"}));

  // Wayland windows: the class is the app_id and the instance often the same.
  std::thread second([&] { ScriptCall("org.kde.dolphin", "org.kde.dolphin"); });
  EXPECT_TRUE(WaitForIds(*watcher, {"org.kde.dolphin"}));
  second.join();
  std::thread none([&] { ScriptCall("", ""); });  // no active window
  EXPECT_TRUE(WaitForIds(*watcher, {}));
  none.join();
}

TEST_F(PrivateBus, BadCallsAreRefusedAndChangeNothing) {
  FocusWords why;
  auto watcher = OpenDbusFocusWatcher("GNOME Shell extension", why);
  ASSERT_TRUE(watcher) << why.key;
  test::ChildResult bad;
  std::atomic<bool> answered{false};
  std::thread caller([&] {
    bad = test::RunProgram({"/usr/bin/dbus-send", "--session", "--print-reply", std::string("--dest=") + kFocusBusName,
                            kFocusObjectPath, std::string(kFocusInterface) + ".WindowActivated", "int32:7"});
    answered = true;
  });
  test::WaitUntil([&] {
    WaitAndDispatch(*watcher, 10);
    return answered.load();
  });
  caller.join();
  EXPECT_NE(bad.exit, 0);
  EXPECT_NE(bad.err.find("InvalidArgs"), std::string::npos) << bad.err;
  EXPECT_TRUE(watcher->Current().ids.empty());
  EXPECT_EQ(watcher->Changes(), 0u);
}

TEST_F(PrivateBus, OneReceiverAtATimeAndDesktopsChooseIt) {
  const auto kde = OpenFocusWatcher({"wayland-0", "", "KDE"});
  ASSERT_TRUE(kde.watcher) << kde.problem.key;
  EXPECT_STREQ(kde.watcher->Backend(), "KWin script");
  const auto gnome = OpenFocusWatcher({"wayland-0", "", "ubuntu:GNOME"});
  EXPECT_FALSE(gnome.watcher);
  EXPECT_EQ(gnome.problem, (FocusWords{"FOCUS_BUS_NAME_TAKEN", kFocusBusName}));
  EXPECT_NE(FocusText(gnome.problem, 0).find("already receives"), std::string::npos);
  EXPECT_NE(FocusText(gnome.hint, 0).find("gnome-extensions enable tarvolin-focus@tarvolin"), std::string::npos);
}

TEST_F(PrivateBus, CtlCurrentAsksTheRunningReceiver) {
  FocusWords why;
  auto watcher = OpenDbusFocusWatcher("KWin script", why);
  ASSERT_TRUE(watcher) << why.key;
  std::thread report([&] { ScriptCall("steam", "steamwebhelper"); });
  EXPECT_TRUE(WaitForIds(*watcher, {"steam", "steamwebhelper"}));
  report.join();
  const test::ChildResult r = CtlCurrentOnKde(*watcher);
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "application ids of the focused window (KWin script, as the running tarvolin heard it): steam "
            "steamwebhelper");
}

// A running tarvolin that has heard nothing (the script is off) does not pass
// for one that saw no window: tarvolinctl says so and how to turn the script on.
TEST_F(PrivateBus, CtlCurrentSaysTheRunningReceiverHeardNothing) {
  FocusWords why;
  auto watcher = OpenDbusFocusWatcher("KWin script", why);
  ASSERT_TRUE(watcher) << why.key;
  const test::ChildResult r = CtlCurrentOnKde(*watcher);
  EXPECT_EQ(r.exit, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the running tarvolin has heard nothing from the desktop's script yet"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("System Settings > Window Management > KWin Scripts"), std::string::npos) << r.err;
}

// KWin's scripting object as a stand-in on the private bus: it answers
// unloadScript with whether the script was loaded, and notes each call.
class FakeKwin {
 public:
  explicit FakeKwin(bool scriptLoaded) : loaded_(scriptLoaded) {
    DBusError error;
    dbus_error_init(&error);
    connection_ = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    owned_ = connection_ && dbus_bus_request_name(connection_, kKwinBusName, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) ==
                                DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
    dbus_error_free(&error);
  }
  ~FakeKwin() {
    if (!connection_) return;
    dbus_connection_close(connection_);
    dbus_connection_unref(connection_);
  }
  bool Owned() const { return owned_; }
  // Serves KWin's side while the receiver dispatches, for `ms`.
  void Serve(FocusWatcher& receiver, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
      WaitAndDispatch(receiver, 5);
      dbus_connection_read_write(connection_, 5);
      while (DBusMessage* call = dbus_connection_pop_message(connection_)) {
        Answer(call);
        dbus_message_unref(call);
      }
      dbus_connection_flush(connection_);
    }
  }
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  void Answer(DBusMessage* call) {
    if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) return;
    std::string text = std::string(dbus_message_get_path(call)) + " " + dbus_message_get_interface(call) + "." +
                       dbus_message_get_member(call);
    const char* script = nullptr;
    if (dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &script, DBUS_TYPE_INVALID)) {
      text.append(" ").append(script);
    }
    calls_.push_back(text);
    if (dbus_message_get_no_reply(call)) return;
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_bool_t loaded = loaded_;
    dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &loaded, DBUS_TYPE_INVALID);
    dbus_connection_send(connection_, reply, nullptr);
    dbus_message_unref(reply);
  }

  DBusConnection* connection_ = nullptr;
  bool owned_ = false;
  bool loaded_;
  std::vector<std::string> calls_;
};

// KWin ran the script before tarvolin owned the name: on KDE the receiver has KWin
// reload the script, so that it tells the active window again; a script that is
// off is left off, and GNOME's receiver leaves KWin alone.
TEST_F(PrivateBus, KwinReloadsTheScriptOnceTheNameIsOwned) {
  const std::string unload = "/Scripting org.kde.kwin.Scripting.unloadScript tarvolin-focus";
  const std::string start = "/Scripting org.kde.kwin.Scripting.start";
  const struct {
    bool loaded;
    const char* desktop;
    std::vector<std::string> calls;
  } cases[] = {
      {true, "KDE", {unload, start}},
      {false, "KDE", {unload}},
      {true, "GNOME", {}},
  };
  for (const auto& c : cases) {
    FakeKwin kwin(c.loaded);
    ASSERT_TRUE(kwin.Owned());
    const auto opened = OpenFocusWatcher({"wayland-0", "", c.desktop});
    ASSERT_TRUE(opened.watcher) << opened.problem.key;
    kwin.Serve(*opened.watcher, 500);
    EXPECT_EQ(kwin.Calls(), c.calls) << c.desktop << (c.loaded ? ", script on" : ", script off");
  }
}

TEST(NoBus, CtlCurrentSaysSo) {
  test::ChildOptions gnome;
  gnome.set = {{"WAYLAND_DISPLAY", "wayland-0"},
               {"XDG_CURRENT_DESKTOP", "GNOME"},
               {"DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"}};
  const auto r = test::RunProgram({(test::BinDir() / "tarvolinctl").string(), "app-profile", "current"}, gnome);
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("cannot see the focused window: no D-Bus session bus"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("gnome-extensions enable tarvolin-focus@tarvolin"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tarvolin::focus
