// The virtual keyboard's own lighting keys: each press changes the active
// profile's lighting record the way the keyboard's keys do.
#include <gtest/gtest.h>

#include "core/lighting/light_record.h"
#include "vkbd/light_keys.h"

namespace tarvolin::vkbd {
namespace {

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
    m.params[base + c.field] = static_cast<std::uint8_t>(c.before);
    const FirmwareMemory original = m;
    const auto key = ParseLightKey(c.key);
    ASSERT_TRUE(key);
    EXPECT_EQ(ApplyLightKey(m, *key), c.before != c.after);
    EXPECT_EQ(m.params[base + c.field], c.after);
    // Nothing else of the memory moves.
    m.params[base + c.field] = original.params[base + c.field];
    EXPECT_TRUE(m == original);
  }
}

TEST(LightKeys, UnknownNameAndEmptyEffectList) {
  EXPECT_FALSE(ParseLightKey("brightness"));
  EXPECT_FALSE(ParseLightKey(""));
  for (const auto& n : LightKeyNames()) EXPECT_EQ(ParseLightKey(n.name), n.key);
  FirmwareMemory m = Memory({1});
  m.params[RecordOffset(1)] = 1;
  EXPECT_FALSE(ApplyLightKey(m, LightKey::EffectNext));  // a one-effect list has nowhere to go
}

}  // namespace
}  // namespace tarvolin::vkbd
