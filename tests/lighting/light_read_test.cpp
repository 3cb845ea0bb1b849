// Reading the keyboard's lighting into the mirror end to end: the frames of a full
// read and a refresh, failures, clamped fields and the panel flag.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/lighting/effect_table.h"
#include "core/platform/app_paths.h"
#include "light_fixture.h"
#include "support/temp_dir.h"
#include "vkbd/fault_plan.h"
#include "vkbd/light_keys.h"

namespace tarvolin {
namespace {


using LightRead = LightKeyboardTest;

// Follows one full read of profile 2, whose bank starts at offset 512. Bank frames advance in
// steps of 54 bytes, so four of them cover bytes 0 to 215 of the bank. The parameter reads start
// 42 apart, one record per profile. The order matters: the info block comes first, and bank and
// parameter reads sit between begin and end.
TEST_F(LightRead, FullReadFramesAndEffectList) {
  Start({1, 2, 5, 254}, 2);
  // Byte 200 lies in the fourth bank frame, which covers bytes 162 to 215 of the bank, so the
  // marker reaches the mirror only if the last chunk is stored at its own offset.
  keyboard_->Edit([](FirmwareMemory& m) { m.banks[2][200] = 0x5A; });
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  const auto frames = Frames();
  std::vector<std::pair<int, int>> seen;
  for (const auto& f : frames) seen.emplace_back(f.command, f.offset);
  const std::vector<std::pair<int, int>> expected{
      {kCmdReadInfo, 0},         {kCmdBegin, 0},           {kCmdReadBank, 512},      {kCmdReadBank, 512 + 54},
      {kCmdReadBank, 512 + 108}, {kCmdReadBank, 512 + 162}, {kCmdReadParams, 0},      {kCmdReadParams, 42},
      {kCmdReadParams, 84},      {kCmdEnd, 0}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(frames[2].length, 54);
  // A parameter frame asks for 56 bytes although the starts are 42 apart, so neighbouring reads
  // overlap.
  EXPECT_EQ(frames[6].length, 56);
  // An entry pairs a running index with the effect id, and the index has no gaps even where the
  // ids do.
  EXPECT_EQ(s_.effectList, (std::vector<EffectListEntry>{{0, 1}, {1, 2}, {2, 5}, {3, 254}}));
  EXPECT_EQ(s_.keyMaps[2][200], 0x5A);
}

// With the info block refused, the read stops before begin, so one frame is all that is sent. The
// effect list is emptied rather than left stale, while decoded fields such as brightness keep
// their values.
TEST_F(LightRead, FailedInfoReadEmptiesTheListAndSendsNothingMore) {
  Start({1, 2, 254}, 0);
  ASSERT_EQ(s_.effectList.size(), 3u);
  // The value 3 differs from the 4 in the keyboard's record, so a decode that ran in spite of the
  // failure would show.
  s_.brightness = 3;  // stands for the rest of the mirror
  // The fault is spent on the first refused frame, which is why the refresh further down succeeds
  // without clearing it.
  keyboard_->AddFault(*vkbd::ParseFaultSpec("status:ff", nullptr));
  EXPECT_EQ(LightReadAll(s_, *link_), DEV_STATUS_FF);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].command, kCmdReadInfo);
  EXPECT_TRUE(s_.effectList.empty());
  EXPECT_FALSE(EffectOffered(s_, kEffectUserKeys));
  // The per-key effect is set by hand so that the refusal below comes from the empty list and not
  // from the wrong effect being selected.
  EXPECT_EQ(s_.brightness, 3);
  // Without the list nothing reaches the banks.
  s_.effect = kEffectUserKeys;
  EXPECT_EQ(LightToggleKey(s_, *link_, kEsc), LIGHT_REFUSED);
  EXPECT_EQ(LightRefresh(s_, *link_), DEV_OK);  // the next read recovers
  EXPECT_EQ(s_.effectList.size(), 3u);
}

// A failed read of the selected profile's record must not leave a half-updated mirror. Effect 254
// is not in this list, so no bank frames are sent and the record of profile 1 is the fourth frame,
// the one the fault hits.
TEST_F(LightRead, FailedRecordReadKeepsThePreviousRecord) {
  Start({1, 2}, 1);
  keyboard_->Edit([](FirmwareMemory& m) { m.params[42 + kRecBrightness] = 2; });
  // Frames: info, begin, params 0, params 42 (refused), params 84, end.
  keyboard_->AddFault(*vkbd::ParseFaultSpec("status:fe@4", nullptr));
  EXPECT_EQ(LightReadAll(s_, *link_), DEV_STATUS_FE);
  // The keyboard now holds 2, so 4 shows that the earlier record was kept and decoded.
  EXPECT_EQ(s_.brightness, 4);
  EXPECT_EQ(s_.records[1][kRecEffect], 1);
  EXPECT_EQ(s_.effectList.size(), 2u);
}

// Three bytes outside their ranges go through the whole read path. Two policies apply: the report
// rate is capped at its highest value, so 7 becomes 3, while tool and preset colour fall back to
// 0.
TEST_F(LightRead, ClampedDecodesOfBytes15To17) {
  Start({1}, 0);
  keyboard_->Edit([](FirmwareMemory& m) {
    m.params[kRecReportRate] = 7;
    m.params[kRecTool] = 5;
    m.params[kRecPresetColour] = 9;
  });
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  EXPECT_EQ(s_.reportRate, 3);
  EXPECT_EQ(s_.tool, 0);
  EXPECT_EQ(s_.presetColour, 0);
}

// Compares what a refresh takes over with what waits for a full read. Starting from brightness 4,
// effect 1 and report rate 0, the three keys give 3, 5 and 1.
TEST_F(LightRead, RefreshFollowsTheKeyboardsOwnKeys) {
  Start({1, 5, 254}, 1);
  keyboard_->Edit([](FirmwareMemory& m) {
    // The active profile has to be set before the keys are pressed, because a lighting key changes
    // the record of whichever profile is active at that moment.
    m.info[kInfoActiveProfileOffset] = 1;
    vkbd::ApplyLightKey(m, vkbd::LightKey::BrightnessDown);
    vkbd::ApplyLightKey(m, vkbd::LightKey::EffectNext);
    vkbd::ApplyLightKey(m, vkbd::LightKey::RateNext);
    m.params[42 + kRecTool] = 1;
    // A change in the per-key bank, which the refresh must leave unread and the later full read
    // must pick up.
    m.banks[1][0] = 0xFF;
  });
  ASSERT_EQ(LightRefresh(s_, *link_), DEV_OK);
  EXPECT_FALSE(HasBankTraffic(Frames()));
  EXPECT_EQ(s_.brightness, 3);
  EXPECT_EQ(s_.effect, 5);
  EXPECT_EQ(s_.reportRate, 0);  // report rate and tool stay as they were
  EXPECT_EQ(s_.tool, 0);
  EXPECT_EQ(s_.keyMaps[1][0], 0);
  ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
  EXPECT_EQ(s_.reportRate, 1);
  EXPECT_EQ(s_.tool, 1);
  EXPECT_EQ(s_.keyMaps[1][0], 0xFF);
}

TEST_F(LightRead, PanelFlagComesWithEachRead) {
  Start({1}, 0);
  const std::string& settings = GetAppPaths().settingsFile;
  std::filesystem::create_directories(std::filesystem::path(settings).parent_path());
  // The expected values alternate, so a flag left over from the previous read fails on the next
  // one.
  const std::pair<const char*, bool> cases[] = {{"01", true}, {"yes", false}, {"1", true}, {"0", false}};
  for (const auto& [value, open] : cases) {
    test::WriteFile(settings, std::string("[KEYCOLOR]\nDengCheck=") + value + "\n");
    ASSERT_EQ(LightReadAll(s_, *link_), DEV_OK);
    EXPECT_EQ(s_.panelOpen, open) << value;
  }
  // With the settings file gone, the flag reads as closed, and the refresh still succeeds.
  std::filesystem::remove(settings);
  ASSERT_EQ(LightRefresh(s_, *link_), DEV_OK);
  EXPECT_FALSE(s_.panelOpen);
}

}  // namespace
}  // namespace tarvolin
