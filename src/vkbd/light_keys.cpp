/*
 * Turns a press of one of the keyboard's own lighting keys into an edit of a lighting record, and
 * offers such presses as a ctl verb. The verb parses the key name and calls PressLightKey, which
 * runs ApplyLightKey inside the keyboard's Edit; that finds the active profile's record and lets
 * Press alter it. A comparison of the record before and after decides whether the change is
 * announced.
 */
#include "vkbd/light_keys.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "core/device/consumer_listener.h"
#include "core/device/device_info.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/light_record.h"
#include "core/lighting/user_key_map.h"
#include "vkbd/ctl_commands.h"

namespace tarvolin::vkbd {

namespace {

// Both the parser and the verb's usage text read this table. The size must match the rows: a
// larger one would compile and add entries with an empty name that stand for EffectNext.
constexpr std::array<LightKeyName, 10> kNames{{
    {LightKey::EffectNext, "effect-next"},
    {LightKey::EffectPrev, "effect-prev"},
    {LightKey::BrightnessUp, "brightness-up"},
    {LightKey::BrightnessDown, "brightness-down"},
    {LightKey::SpeedUp, "speed-up"},
    {LightKey::SpeedDown, "speed-down"},
    {LightKey::Direction, "direction"},
    {LightKey::ColourNext, "colour-next"},
    {LightKey::SlotNext, "slot-next"},
    {LightKey::RateNext, "rate-next"},
}};

// An effect that is not on the offered list steps to the first entry in both directions. With 29
// entries, forward from index 28 gives 29 % 29 = 0, and back from index 0 gives 28 % 29 = 28.
// Adding the size before subtracting 1 keeps the unsigned index from going below zero, and the
// empty-list return avoids a division by zero.
std::uint8_t StepEffect(const InfoBlock& info, std::uint8_t current, bool forward) {
  const auto list = InfoOfferedEffects(DeviceInfo{info});
  if (list.empty()) return current;
  const auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return list.front();
  const auto i = static_cast<std::size_t>(it - list.begin());
  return list[forward ? (i + 1) % list.size() : (i + list.size() - 1) % list.size()];
}

// The sum is an int, so 255 does not wrap to 0. With a limit of 4, 3 becomes 4, 4 stays, and a
// stored 9 is pulled down to 4.
std::uint8_t Up(std::uint8_t v, int max) { return static_cast<std::uint8_t>(std::min<int>(v + 1, max)); }
std::uint8_t Down(std::uint8_t v) { return static_cast<std::uint8_t>(v == 0 ? 0 : v - 1); }
// count is the number of values, so results run from 0 to count - 1. A stored value beyond that
// range goes to 0 as well.
std::uint8_t Next(std::uint8_t v, int count) { return static_cast<std::uint8_t>(v + 1 >= count ? 0 : v + 1); }

void Press(const InfoBlock& info, MutableBytes record, LightKey key) {
  // A reference into the record, so assigning to it edits the memory.
  auto& effect = record[kRecEffect];
  switch (key) {
    case LightKey::EffectNext: effect = StepEffect(info, effect, true); break;
    case LightKey::EffectPrev: effect = StepEffect(info, effect, false); break;
    case LightKey::BrightnessUp: record[kRecBrightness] = Up(record[kRecBrightness], kMaxLevel); break;
    case LightKey::BrightnessDown: record[kRecBrightness] = Down(record[kRecBrightness]); break;
    case LightKey::SpeedUp: record[kRecSpeed] = Down(record[kRecSpeed]); break;
    case LightKey::SpeedDown: record[kRecSpeed] = Up(record[kRecSpeed], kMaxLevel); break;
    case LightKey::Direction: {
      const EffectInfo* e = FindEffect(effect);
      // An effect FindEffect does not know gives null, and the press then leaves the record alone.
      if (e && e->direction != DirectionKind::None)
        record[kRecVariant] = static_cast<std::uint8_t>(record[kRecVariant] == 0 ? kVariantFirst : kVariantSecond);
      break;
    }
    case LightKey::ColourNext: record[kRecPresetColour] = Next(record[kRecPresetColour], kPresetColours); break;
    case LightKey::SlotNext: record[kRecUserSlot] = Next(record[kRecUserSlot], kUserSlots); break;
    // kMaxReportRate is the highest value rather than a count, hence the + 1.
    case LightKey::RateNext: record[kRecReportRate] = Next(record[kRecReportRate], kMaxReportRate + 1); break;
  }
}

}  // namespace

std::span<const LightKeyName> LightKeyNames() { return kNames; }

std::optional<LightKey> ParseLightKey(std::string_view name) {
  const auto it = std::find_if(kNames.begin(), kNames.end(), [name](const LightKeyName& n) { return n.name == name; });
  if (it == kNames.end()) return std::nullopt;
  return it->key;
}

bool ApplyLightKey(FirmwareMemory& memory, LightKey key) {
  const int profile = memory.info[kInfoActiveProfileOffset];
  // Has to precede RecordOffset, since the profile selects which bytes get edited.
  if (profile >= kHardwareProfiles) return false;
  const auto record = MutableBytes(memory.params).subspan(RecordOffset(profile),
                                                          kLightRecordSize);
  // A press can write the value already there, such as brightness up at 4, so the change is found
  // by comparing rather than by which key was pressed.
  std::array<std::uint8_t, kLightRecordSize> before{};
  std::copy(record.begin(), record.end(), before.begin());
  Press(memory.info, record, key);
  return !std::equal(before.begin(), before.end(), record.begin());
}

PressResult PressLightKey(VirtualKeyboard& keyboard, LightKey key) {
  if (!keyboard.Present()) return PressResult::Unplugged;
  bool changed = false;
  // The press touches the parameter area alone, which CheckMemory does not look at, so it cannot
  // break the memory's invariants.
  keyboard.Edit([&](FirmwareMemory& m) { changed = ApplyLightKey(m, key); });
  if (!changed) return PressResult::Unchanged;
  // Sent after the edit, so an application that re-reads its lighting on this usage finds the new
  // record.
  keyboard.SendConsumer(kUsageLightingChanged);
  return PressResult::Changed;
}

void RegisterLightCtlVerb() {
  RegisterCtlVerb("light", [](VirtualKeyboard& keyboard, const std::vector<std::string>& args, std::string& message) {
    const auto key = args.size() == 1 ? ParseLightKey(args[0]) : std::nullopt;
    if (!key) {
      message = "usage: light KEY, KEY one of";
      for (const auto& n : kNames) message += " " + std::string(n.name);
      return false;
    }
    switch (PressLightKey(keyboard, *key)) {
      case PressResult::Unplugged: message = "the keyboard is unplugged"; return false;
      // A press without effect still counts as a successful command; a bad key name or an
      // unplugged keyboard does not.
      case PressResult::Unchanged: message = "lighting unchanged"; return true;
      case PressResult::Changed: message = "lighting changed"; return true;
    }
    return false;
  });
}

}  // namespace tarvolin::vkbd
