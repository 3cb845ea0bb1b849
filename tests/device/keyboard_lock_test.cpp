// Several programs at one keyboard at once: each command is one transaction under
// the keyboard lock, so every change either lands whole or is refused with the
// name of the program that held the keyboard, and none undoes another.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/device/consumer_listener.h"
#include "core/device/device_info.h"
#include "core/device/device_link.h"
#include "core/device/hid/transport.h"
#include "core/device/presence_watch.h"
#include "core/document/document_file.h"
#include "core/document/document_keys.h"
#include "core/keys/key_assignment.h"
#include "core/keys/key_code.h"
#include "support/child_process.h"
#include "recording_events.h"
#include "support/temp_dir.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct KeyChange {
  const char* key;
  const char* action;
  KeyCode keyCode;
  KeyCode target;
};

// Eight keys of profile 0, each to its own letter.
constexpr KeyChange kChanges[] = {
    {"A", "key:Z", 0x01E, 0x02C}, {"C", "key:X", 0x02E, 0x02D}, {"D", "key:V", 0x020, 0x02F},
    {"E", "key:B", 0x012, 0x030}, {"F", "key:N", 0x021, 0x031}, {"H", "key:M", 0x023, 0x032},
    {"J", "key:Q", 0x024, 0x010}, {"K", "key:W", 0x025, 0x011},
};

class KeyboardLockTest : public ::testing::Test {
 protected:
  std::vector<std::string> Ctl(const std::string& device, const std::string& args) const {
    std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string(), "--device", device};
    for (auto& word : Words(args)) argv.push_back(std::move(word));
    return argv;
  }

  // Starts every command at once; their exit statuses and stderr texts in order.
  std::vector<std::pair<int, std::string>> RunTogether(const std::string& device,
                                                       const std::vector<std::string>& commands) {
    std::vector<std::unique_ptr<BackgroundChild>> children;
    for (std::size_t i = 0; i < commands.size(); ++i) {
      children.push_back(std::make_unique<BackgroundChild>(Ctl(device, commands[i]), dir / ("out" + std::to_string(i)),
                                                           dir / ("err" + std::to_string(i))));
    }
    std::vector<std::pair<int, std::string>> results;
    for (std::size_t i = 0; i < children.size(); ++i) {
      const int status = children[i]->Wait();
      results.emplace_back(status, ReadFile(dir / ("err" + std::to_string(i))));
    }
    return results;
  }

  Document ReadBack(const std::string& device) {
    const std::string file = (dir / "back.tvl").string();
    const ChildResult r = RunProgram(Ctl(device, "read-back --force '" + file + "'"));
    EXPECT_EQ(r.exit, 0) << r.err;
    Document doc;
    EXPECT_EQ(ReadDocumentFile(file, doc), 1);
    return doc;
  }

  // Many key changes at once: each one that succeeded is on the keyboard, each one
  // that failed says who held the keyboard and left its key alone.
  void ParallelKeySets(const std::string& device) {
    std::vector<std::string> commands;
    for (const auto& c : kChanges) commands.push_back(std::string("key set --profile 0 ") + c.key + " " + c.action);
    const auto results = RunTogether(device, commands);
    const Document doc = ReadBack(device);
    int succeeded = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
      SCOPED_TRACE(commands[i]);
      const KeyAssignment& entry = *KeyAssignmentAt(doc, 0, KeyRowOf(kChanges[i].keyCode));
      if (results[i].first == 0) {
        ++succeeded;
        EXPECT_EQ(entry.type, kAssignSingleKey);
        EXPECT_EQ(entry.value, kChanges[i].target);
      } else {
        EXPECT_EQ(results[i].first, 1) << results[i].second;
        EXPECT_NE(results[i].second.find("is in use by tarvolinctl (pid "), std::string::npos) << results[i].second;
        EXPECT_EQ(entry.type, kAssignDefault);
      }
    }
    EXPECT_GT(succeeded, 0);
    // Nothing else changed: no key disabled or remapped by mixed-up replies.
    int assigned = 0;
    for (int index = 0; index < kEntriesPerTable; ++index) {
      if (KeyAssignmentAt(doc, 0, index)->type != kAssignDefault) ++assigned;
    }
    EXPECT_EQ(assigned, succeeded);
  }

  // A colour and a brightness change at once: both land when both succeed.
  void ParallelLightEdits(const std::string& device) {
    const auto results = RunTogether(device, {"light colour a 112233", "light brightness 1"});
    const ChildResult show = RunProgram(Ctl(device, "light show --json"));
    ASSERT_EQ(show.exit, 0) << show.err;
    const auto state = nlohmann::json::parse(show.out);
    if (results[0].first == 0) {
      EXPECT_EQ(state["colours"]["a"], "112233");
    } else {
      EXPECT_NE(results[0].second.find("is in use by"), std::string::npos) << results[0].second;
    }
    if (results[1].first == 0) {
      EXPECT_EQ(state["brightness"], 1);
    } else {
      EXPECT_NE(results[1].second.find("is in use by"), std::string::npos) << results[1].second;
    }
  }

  TempDir dir;
};

TEST_F(KeyboardLockTest, ParallelCommandsOnAnEmulatedKeyboard) {
  const std::string device = "emulate:" + (dir / "kbd.state").string();
  ASSERT_EQ(RunProgram(Ctl(device, "info")).exit, 0);  // the state file exists before the race
  ParallelKeySets(device);
  ParallelLightEdits(device);
}

TEST_F(KeyboardLockTest, ParallelCommandsOnAServedKeyboard) {
  const std::string socket = (dir / "kbd.sock").string();
  BackgroundChild server({(BinDir() / "tarvolin-vkbd").string(), "serve", "--state", (dir / "s.state").string(),
                          "--socket", socket},
                         dir / "server.txt", dir / "server.err");
  for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(socket));
  ParallelKeySets("vkbd:" + socket);
  ParallelLightEdits("vkbd:" + socket);
}

// The window's core objects (presence watch, consumer listener, a profile switch
// now and then) beside command-line programs: neither takes the other's replies.
TEST_F(KeyboardLockTest, WindowCoreObjectsBesideCommands) {
  const std::string socket = (dir / "kbd.sock").string();
  BackgroundChild server({(BinDir() / "tarvolin-vkbd").string(), "serve", "--state", (dir / "s.state").string(),
                          "--socket", socket},
                         dir / "server.txt", dir / "server.err");
  for (int i = 0; i < 500 && !fs::exists(socket); ++i) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(fs::exists(socket));
  const std::string device = "vkbd:" + socket;

  std::string error;
  DeviceLink link(MakeHidBackend(device, &error));
  RecordingEvents events;
  link.SetStartQuiet(true);
  PresenceWatch watch(link, events, nullptr);
  ConsumerListener listener(link.Backend(), events);
  watch.Start();
  listener.Start();
  ASSERT_TRUE(events.WaitFor("profile", 1, 10s));

  std::atomic<bool> stop{false};
  std::vector<int> switches;
  std::thread window([&] {
    while (!stop.load()) {
      switches.push_back(SetActiveProfile(link, 0));
      std::this_thread::sleep_for(5ms);
    }
  });
  ParallelKeySets(device);
  stop = true;
  window.join();
  listener.Stop();
  watch.Stop();

  ASSERT_FALSE(switches.empty());
  for (const int rc : switches) EXPECT_TRUE(rc == DEV_OK || rc == DEV_BUSY) << DevResultName(rc);
  EXPECT_EQ(events.Count("gone"), 0);
}

}  // namespace
}  // namespace tarvolin::test
