// The virtual keyboard's own lighting keys: each press changes the active
// profile's lighting record the way the keyboard's keys do.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/common/core_events.h"
#include "core/device/connection.h"
#include "core/device/consumer_listener.h"
#include "core/lighting/light_ops.h"
#include "core/lighting/light_record.h"
#include "vkbd/ctl_commands.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/light_keys.h"

namespace tarvolin::vkbd {
namespace {

// Presses the virtual keyboard's lighting keys at two levels. The direct tests call ApplyLightKey
// on a memory image built here with profile 1 active, so the record they watch starts at
// RecordOffset(1). The end-to-end test sends "light" control commands instead: a press that
// changes the record leads to a consumer report, the listener turns that into a refresh event, and
// LightRefresh then brings the change into the mirror. The verb has to be registered before such a
// command is run.
FirmwareMemory Memory(std::vector<std::uint8_t> effects) {
  FactoryOptions options;
  options.effects = std::move(effects);
  options.activeProfile = 1;
  std::string error;
  auto m = MakeFactoryMemory(options, &error);
  EXPECT_TRUE(m) << error;
  return m ? *m : FirmwareMemory{};
}

TEST(LightKeys, PressesChangeTheActiveProfilesRecord) {
  struct Case {
    const char* key;
    std::size_t field;
    int effect;  // record byte 0 before the press
    int before;
    int after;
  };
  // Brightness and speed stop at 0 and 4, and speed runs backwards: "speed-up" lowers the byte.
  // Effects step through the list {1, 2, 5, 254} and wrap around; from 9, which is not in it, the
  // next one is the first entry. Direction switches between 0 and 255 for effects 5 and 14 but
  // does nothing for effect 3. Preset colour and rate wrap after 3, the user slot after 9.
  const Case cases[] = {
      {"brightness-up", kRecBrightness, 1, 3, 4},  {"brightness-up", kRecBrightness, 1, 4, 4},
      {"brightness-down", kRecBrightness, 1, 1, 0}, {"brightness-down", kRecBrightness, 1, 0, 0},
      {"speed-up", kRecSpeed, 3, 2, 1},             {"speed-up", kRecSpeed, 3, 0, 0},
      {"speed-down", kRecSpeed, 3, 3, 4},           {"speed-down", kRecSpeed, 3, 4, 4},
      {"effect-next", kRecEffect, 5, 5, 254},       {"effect-next", kRecEffect, 254, 254, 1},
      {"effect-prev", kRecEffect, 1, 1, 254},       {"effect-prev", kRecEffect, 2, 2, 1},
      {"effect-next", kRecEffect, 9, 9, 1},         {"direction", kRecVariant, 5, 0, 255},
      {"direction", kRecVariant, 14, 255, 0},       {"direction", kRecVariant, 3, 0, 0},
      {"colour-next", kRecPresetColour, 1, 2, 3},   {"colour-next", kRecPresetColour, 1, 3, 0},
      {"slot-next", kRecUserSlot, 254, 8, 9},       {"slot-next", kRecUserSlot, 254, 9, 0},
      {"rate-next", kRecReportRate, 1, 3, 0},       {"rate-next", kRecReportRate, 1, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.before));
    FirmwareMemory m = Memory({1, 2, 5, 254});
    const std::size_t base = RecordOffset(1);
    m.params[base + kRecEffect] = static_cast<std::uint8_t>(c.effect);
    // Written after the effect byte. In the rows where the field is the effect itself, both values
    // are equal, so the second write does no harm.
    m.params[base + c.field] = static_cast<std::uint8_t>(c.before);
    const FirmwareMemory original = m;
    const auto key = ParseLightKey(c.key);
    ASSERT_TRUE(key);
    // The return value tells whether the record changed, so a press at the end of a range reports
    // false.
    EXPECT_EQ(ApplyLightKey(m, *key), c.before != c.after);
    EXPECT_EQ(m.params[base + c.field], c.after);
    // Nothing else of the memory moves.
    m.params[base + c.field] = original.params[base + c.field];
    EXPECT_TRUE(m == original);
  }
}

// A name has to match in full, so "brightness" alone is no key, and every name in the published
// list parses back to its own key.
TEST(LightKeys, UnknownNameAndEmptyEffectList) {
  EXPECT_FALSE(ParseLightKey("brightness"));
  EXPECT_FALSE(ParseLightKey(""));
  for (const auto& n : LightKeyNames()) EXPECT_EQ(ParseLightKey(n.name), n.key);
  FirmwareMemory m = Memory({1});
  m.params[RecordOffset(1)] = 1;
  EXPECT_FALSE(ApplyLightKey(m, LightKey::EffectNext));  // a one-effect list has nowhere to go
}

// Counts the lighting refreshes the consumer listener asks for.
class RefreshEvents : public CoreEvents {
 public:
  // The listener raises this while the test body may be waiting, so the count changes under the
  // mutex and waiting callers are woken.
  void LightingRefresh() override {
    std::lock_guard lock(mutex_);
    ++refreshes_;
    changed_.notify_all();
  }
  bool WaitFor(int count) {
    std::unique_lock lock(mutex_);
    // The predicate is checked before sleeping, so a refresh that came in before the call is not
    // missed. The count is the total since construction, not the number of new refreshes, and
    // after ten seconds the result is false.
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return refreshes_ >= count; });
  }
  int Count() {
    std::lock_guard lock(mutex_);
    return refreshes_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int refreshes_ = 0;
};

TEST(LightKeys, CtlVerbPressesAKeyAndTheApplicationFollows) {
  RegisterLightCtlVerb();
  FactoryOptions options;
  options.effects = {1, 3, 254};
  options.activeProfile = 2;
  auto keyboard = MakeMemoryKeyboard(options);
  // Brightness starts at its top value so that the first press below has nothing to change. Effect
  // 3 is one that has a speed, which the later speed press needs.
  keyboard->Edit([](FirmwareMemory& m) {
    m.params[RecordOffset(2) + kRecEffect] = 3;
    m.params[RecordOffset(2) + kRecBrightness] = 4;
  });
  DeviceLink link(MakeEmulateBackend(keyboard));
  RefreshEvents events;
  std::string error;
  ASSERT_TRUE(ConnectOnce(link, events, &error)) << error;
  LightState s;
  // The mirror has to follow the profile that is active on the keyboard, because the keys change
  // that profile's record.
  s.SelectedProfile = 2;
  ASSERT_EQ(LightReadAll(s, link), DEV_OK);
  ASSERT_EQ(s.brightness, 4);

  // Set in the listener's callback and read by the loop below, hence atomic.
  std::atomic<bool> listening{false};
  // This usage serves as a sign of life. It reaches the callback but does not count as a lighting
  // refresh, so the repeated sends below leave the event count at 0.
  ConsumerListener listener(link.Backend(), events, [&](std::uint16_t usage) {
    if (usage == kUsageIconNormal) listening = true;
  });
  listener.Start();
  // Reports reach only a collection that is open: wait until the listener reads.
  for (int i = 0; i < 500 && !listening; ++i) {
    keyboard->SendConsumer(kUsageIconNormal);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_TRUE(listening);
  std::string message;
  // A press that changes nothing sends nothing: brightness is already at its top.
  ASSERT_TRUE(RunCtlCommand(*keyboard, "light brightness-up", message)) << message;
  EXPECT_EQ(message, "lighting unchanged");
  ASSERT_TRUE(RunCtlCommand(*keyboard, "light brightness-down", message)) << message;
  EXPECT_EQ(message, "lighting changed");
  ASSERT_TRUE(events.WaitFor(1));
  ASSERT_TRUE(RunCtlCommand(*keyboard, "light speed-down", message)) << message;
  ASSERT_TRUE(events.WaitFor(2));
  // Stopped before counting so that no late report can change the total. Two refreshes for three
  // presses shows that the press without effect sent nothing.
  listener.Stop();
  EXPECT_EQ(events.Count(), 2);

  // The events only announce a change; the mirror moves when it is read again. Brightness went
  // from 4 to 3, and the speed byte from 1 to 2, since a slower speed is a larger value.
  ASSERT_EQ(LightRefresh(s, link), DEV_OK);
  EXPECT_EQ(s.brightness, 3);
  EXPECT_EQ(s.speed, 2);
}

// Covers a missing key name, an unknown one, an extra word and an unplugged keyboard. The message
// for a missing name lists the keys, and the final comparison shows that no refused command
// touched the memory.
TEST(LightKeys, CtlVerbRefusals) {
  RegisterLightCtlVerb();
  auto keyboard = MakeMemoryKeyboard();
  const FirmwareMemory before = keyboard->Model().Snapshot();
  std::string message;
  EXPECT_FALSE(RunCtlCommand(*keyboard, "light", message));
  EXPECT_NE(message.find("brightness-up"), std::string::npos);
  EXPECT_FALSE(RunCtlCommand(*keyboard, "light glow", message));
  EXPECT_FALSE(RunCtlCommand(*keyboard, "light brightness-down extra", message));
  keyboard->Unplug();
  EXPECT_FALSE(RunCtlCommand(*keyboard, "light brightness-down", message));
  EXPECT_EQ(message, "the keyboard is unplugged");
  EXPECT_TRUE(keyboard->Model().Snapshot() == before);
}

}  // namespace
}  // namespace tarvolin::vkbd
