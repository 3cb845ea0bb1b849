#pragma once
// A keyboard session over an emulated keyboard with a state file (so it has a
// keyboard lock that other programs can hold), the real language files, and the
// results as they come from the worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/keyboard_session.h"
#include "core/device/device_link.h"
#include "core/keys/key_code.h"
#include "core/keys/key_map.h"
#include "core/platform/app_paths.h"
#include "support/keyboard_change.h"
#include "support/temp_dir.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::test {

// The keys the session tests edit.
inline constexpr KeyCode kA = 0x01E, kB = 0x030, kQ = 0x010, kZ = 0x02C;

class SessionEvents : public CoreEvents {
 public:
  void DeviceGone() override {
    std::lock_guard lock(mutex);
    ++gone;
  }
  int Gone() {
    std::lock_guard lock(mutex);
    return gone;
  }
  std::mutex mutex;
  int gone = 0;
};

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vkbd::RegisterEmulateBackend();
    AppPaths paths = GetAppPaths();
    paths.programFolder = (SourceDir() / "data").string() + "/";
    paths.dataFolder = (dir / "NB6402").string() + "/";
    SetAppPaths(paths);
    state = (dir / "kbd.state").string();
    std::string error;
    keyboard = vkbd::OpenEmulatedKeyboard(state, &error);
    ASSERT_TRUE(keyboard) << error;
    session = std::make_unique<KeyboardSession>(MakeHidBackend("emulate:" + state, &error), events,
                                                [this](const SessionResult& r) { Deliver(r); });
  }
  void TearDown() override { session.reset(); }

  void Deliver(const SessionResult& r) {
    {
      std::lock_guard lock(mutex);
      results.push_back(r);
      order.push_back(r.request);
    }
    arrived.notify_all();
  }

  // The result of request `id` (0: the next one the session started itself).
  SessionResult WaitFor(SessionRequestId id, std::chrono::seconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex);
    SessionResult found;
    const bool got = arrived.wait_for(lock, timeout, [&] {
      for (auto it = results.begin(); it != results.end(); ++it) {
        if (it->request == id) {
          found = *it;
          results.erase(it);
          return true;
        }
      }
      return false;
    });
    EXPECT_TRUE(got) << "no result for request " << id;
    return found;
  }

  // Connected, and the keyboard's contents read.
  void Connect() {
    const auto id = session->Connect();
    ASSERT_TRUE(WaitFor(id).Ok());
    const SessionResult back = WaitFor(0);
    ASSERT_EQ(back.job, SessionJob::kKeyboardBack);
    ASSERT_TRUE(back.Ok()) << SessionText(back, 0);
  }

  // What the keyboard holds now for `code` in `profile`, as the session reads it
  // (a reload: the session's pending edits are gone after it).
  KeyAssignment KeyboardHolds(int profile, KeyCode code) {
    const auto id = session->Reload();
    EXPECT_TRUE(WaitFor(id).Ok());
    return session->Key(profile, KeyRowOf(code));
  }

  // Another program's change: `code` of `profile` sends `target`.
  void ChangeInKeyboard(int profile, KeyCode code, KeyCode target) {
    ASSERT_TRUE(ChangeKeyInKeyboard(*keyboard, profile, code, target));
  }

  static KeyAssignmentEdit Remap(KeyCode target) {
    KeyAssignmentEdit edit;
    edit.type = kAssignSingleKey;
    edit.value = target;
    return edit;
  }

  TempDir dir;
  std::string state;
  std::shared_ptr<vkbd::VirtualKeyboard> keyboard;
  SessionEvents events;
  std::unique_ptr<KeyboardSession> session;

  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<SessionResult> results;
  std::vector<SessionRequestId> order;
};

}  // namespace tarvolin::test
