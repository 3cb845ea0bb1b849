// The connection handler, ConnectOnce, the keyboard tests on enumerated
// collections, and the information block with the active profile.
#include <gtest/gtest.h>

#include "core/device/connection.h"
#include "core/device/device_info.h"
#include "core/device/device_match.h"
#include "core/device/factory_key_map.h"
#include "fake_link_test.h"

namespace tarvolin::test {
namespace {

using Calls = std::vector<std::string>;

class ConnectionTest : public FakeLinkTest {};

// Each rejected row changes as little as possible from an accepted one. Row c differs from row a
// in the vendor id alone, d in the product id, and f in the usage. Row e pairs the consumer page
// with the command collection's usage, so page and usage must match together. Row g is an ordinary
// keyboard collection and fits neither test.
TEST(DeviceMatchTest, CollectionsAreRecognisedByIdsAndUsage) {
  struct Case {
    HidCollectionInfo info;
    bool config;
    bool consumer;
  };
  const Case cases[] = {
      {{"a", 0x1D45, 0x5AD7, 0xFF1C, 0x92}, true, false},
      {{"b", 0x1D45, 0x5AD7, 0x0C, 0x01}, false, true},
      {{"c", 0x1D46, 0x5AD7, 0xFF1C, 0x92}, false, false},
      {{"d", 0x1D45, 0x5AD8, 0xFF1C, 0x92}, false, false},
      {{"e", 0x1D45, 0x5AD7, 0x0C, 0x92}, false, false},
      {{"f", 0x1D45, 0x5AD7, 0xFF1C, 0x01}, false, false},
      {{"g", 0x1D45, 0x5AD7, 0x01, 0x06}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsConfigCollection(c.info), c.config) << c.info.path;
    EXPECT_EQ(IsConsumerCollection(c.info), c.consumer) << c.info.path;
  }
}

TEST(DeviceInfoTest, FieldsOfTheBlock) {
  DeviceInfo info;
  info.bytes[10] = 2;
  info.bytes[11] = 0x3F;
  info.bytes[16] = 1;
  info.bytes[17] = 0;
  info.bytes[18] = 7;
  info.bytes[47] = 254;
  EXPECT_EQ(InfoActiveProfile(info), 2);
  // Byte 11 counts units of 128 bytes: 0x3F is 63, and 63 * 128 = 8064.
  EXPECT_EQ(InfoMacroCapacityBytes(info), 8064);
  // Zero entries are skipped and the order is kept. Byte 47 is the last of the block, so the list
  // is read right to its end.
  EXPECT_EQ(InfoOfferedEffects(info), (std::vector<std::uint8_t>{1, 7, 254}));
  const DeviceInfo changed = WithActiveProfile(info, 1);
  DeviceInfo expected = info;
  expected.bytes[10] = 1;
  EXPECT_EQ(changed.bytes, expected.bytes);
}

TEST_F(ConnectionTest, ConnectOnceReadsFactoryMapAndInfoThenTellsTheFrontEnd) {
  // A profile other than the fake's default 0 shows that the cache was filled from the keyboard.
  kbd->info[10] = 2;
  std::string error;
  ASSERT_TRUE(ConnectOnce(*link, events, &error)) << error;
  EXPECT_TRUE(link->Connected());
  EXPECT_EQ(link->FactoryKeyMap(), kbd->defaultPage);
  EXPECT_TRUE(link->FactoryKeyMapFromKeyboard());
  EXPECT_EQ(link->MacroCapacityBytes(), 8064);
  EXPECT_EQ(link->ActiveProfileCache(), 2);
  EXPECT_EQ(link->ConnectionState(), 1);
  EXPECT_EQ(events.Calls(), (Calls{"profile", "tray 0 141", "show"}));
  // The link began without the quiet flag, so the window was shown. Connecting leaves the flag
  // set, and with it set a connection does not show the window.
  EXPECT_TRUE(link->StartQuiet());
  const auto frames = kbd->Written();
  // The map has 512 bytes and a 64-byte frame carries 56 of them after its 8-byte header. Nine
  // full frames give 504, a tenth brings the last 8, and the information block is the eleventh.
  ASSERT_EQ(frames.size(), 11u);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(frames[i][3], kCmdReadDefaultKeyPage);
  EXPECT_EQ(frames[10][3], kCmdReadInfo);
}

TEST_F(ConnectionTest, StartQuietKeepsTheWindowClosed) {
  link->SetStartQuiet(true);
  ASSERT_TRUE(ConnectOnce(*link, events));
  EXPECT_EQ(events.Calls(), (Calls{"profile", "tray 0 141"}));
}

TEST_F(ConnectionTest, FailedFactoryMapReadShowsThePromptAndKeepsTheMap) {
  // Frames count from 0, so step 3 fails the fourth map read, after three have already delivered
  // data.
  kbd->SetStep(3, {FakeAction::Answer, 0xFF, 0});
  ASSERT_TRUE(ConnectOnce(*link, events));
  // The frames before the failing one are not taken as part of a map.
  EXPECT_EQ(link->FactoryKeyMap(), BuiltInFactoryKeyMap());
  EXPECT_FALSE(link->FactoryKeyMapFromKeyboard());
  EXPECT_EQ(events.Calls(),
            (Calls{"message MAIN_DEFAULT_MATRIX_PROMPT", "profile", "tray 0 141", "show"}));
  // The information block is read all the same.
  EXPECT_EQ(link->MacroCapacityBytes(), 8064);
}

TEST_F(ConnectionTest, FailedInfoReadLeavesTheCapacity) {
  // The value differs from the 8064 the fake would report, so finding it unchanged shows that the
  // failed read stored nothing.
  link->SetMacroCapacityBytes(1280);
  // Frames 0 to 9 read the factory map, which makes frame 10 the information read.
  kbd->SetStep(10, {FakeAction::Answer, 0xFE, 0});
  ASSERT_TRUE(ConnectOnce(*link, events));
  EXPECT_EQ(link->MacroCapacityBytes(), 1280);
  EXPECT_EQ(link->FactoryKeyMap(), kbd->defaultPage);
}

TEST_F(ConnectionTest, LossForgetsTheProfileAndClosesTheWindow) {
  ASSERT_TRUE(ConnectOnce(*link, events));
  events.Clear();
  OnConnectionChanged(*link, events, true);  // no change, nothing happens
  EXPECT_TRUE(events.Calls().empty());
  OnConnectionChanged(*link, events, false);
  EXPECT_EQ(events.Calls(), (Calls{"gone", "hide", "tray 0 128"}));
  EXPECT_EQ(link->ActiveProfileCache(), -1);
  EXPECT_EQ(link->ConnectionState(), 0);
}

TEST_F(ConnectionTest, NoKeyboardMeansNoConnection) {
  // Enumeration still succeeds here but lists nothing, unlike a failed listing. The error then
  // names the ids that were looked for.
  kbd->SetPresent(false);
  std::string error;
  EXPECT_FALSE(ConnectOnce(*link, events, &error));
  EXPECT_NE(error.find("1d45:5ad7"), std::string::npos) << error;
  EXPECT_FALSE(link->Connected());
  EXPECT_TRUE(events.Calls().empty());
}

TEST_F(ConnectionTest, OpenFailureGivesTheTransportsReason) {
  kbd->SetOpenFails(true);
  std::string error;
  EXPECT_FALSE(ConnectOnce(*link, events, &error));
  // The transport's text must come through unchanged, with nothing put before or after it.
  EXPECT_EQ(error, std::string("fake: cannot open ") + FakeKeyboard::kConfigPath);
}

TEST_F(ConnectionTest, FailedListingIsReported) {
  kbd->SetEnumerateFails(true);
  std::string error;
  EXPECT_FALSE(ConnectOnce(*link, events, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(ConnectionTest, ConsumerCollectionIsNeverTakenAsCommandChannel) {
  // The fake's constructor lists the command collection first, so erasing the first element
  // removes that one.
  kbd->collections.erase(kbd->collections.begin());  // only 0x0C/0x01 remains
  EXPECT_FALSE(ConnectOnce(*link, events));
  EXPECT_EQ(kbd->OpenCount(), 0);
}

TEST_F(ConnectionTest, SetActiveProfileChangesOnlyByteTen) {
  // Each byte gets its own value, from 0x40 up to 0x6F at byte 47, so a shifted or lost byte would
  // show in the comparison. Byte 10 is then set back to 0 because it has to hold a profile number.
  for (std::size_t i = 0; i < kbd->info.size(); ++i) kbd->info[i] = static_cast<std::uint8_t>(0x40 + i);
  kbd->info[10] = 0;
  link->SetStartQuiet(true);
  ASSERT_TRUE(ConnectOnce(*link, events));
  const auto before = kbd->info;
  // Clearing also restarts the frame numbers, so the read becomes frame 0 and the write frame 1.
  kbd->ClearWritten();
  ASSERT_EQ(SetActiveProfile(*link, 1), DEV_OK);
  const auto frames = kbd->Written();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0][3], kCmdReadInfo);
  EXPECT_EQ(frames[1][3], kCmdWriteInfo);
  auto expected = before;
  expected[10] = 1;
  // The block starts at byte 8 of the frame, behind the header. The whole block is sent back, so
  // the other 47 bytes must be those just read.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frames[1].begin() + 8));
  EXPECT_EQ(kbd->info, expected);
  EXPECT_EQ(link->ActiveProfileCache(), 1);
  // The cache answers without another read.
  kbd->ClearWritten();
  EXPECT_EQ(GetActiveProfile(*link), 1);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
}

TEST_F(ConnectionTest, SetActiveProfileFailuresWriteNothing) {
  link->SetStartQuiet(true);
  ASSERT_TRUE(ConnectOnce(*link, events));
  kbd->ClearWritten();
  // 3 and -1 lie just outside the profiles 0 to 2 and are refused before a frame is sent.
  EXPECT_EQ(SetActiveProfile(*link, 3), DEV_BAD_ARGUMENT);
  EXPECT_EQ(SetActiveProfile(*link, -1), DEV_BAD_ARGUMENT);
  EXPECT_EQ(kbd->WrittenCount(), 0u);
  // After ClearWritten the next frame is number 0 again, which is the read that comes before the
  // write. Setting the step before clearing would lose it.
  kbd->SetStep(0, {FakeAction::Answer, 0xFF, 0});
  EXPECT_EQ(SetActiveProfile(*link, 2), DEV_STATUS_FF);
  EXPECT_EQ(kbd->WrittenCount(), 1u);  // the read only
  // Connecting had cached profile 0. The failed change resets that to unknown, so the old value is
  // not kept as an answer.
  EXPECT_EQ(link->ActiveProfileCache(), -1);
}

TEST_F(ConnectionTest, GetActiveProfileReadsWhenUnknown) {
  link->SetStartQuiet(true);
  ASSERT_TRUE(ConnectOnce(*link, events));
  // -1 marks the cache as unknown. The keyboard's byte is changed behind the link's back, so only
  // a real read can return 2.
  link->SetActiveProfileCache(-1);
  kbd->info[10] = 2;
  kbd->ClearWritten();
  EXPECT_EQ(GetActiveProfile(*link), 2);
  EXPECT_EQ(kbd->WrittenCount(), 1u);
  link->SetActiveProfileCache(-1);
  kbd->ClearWritten();
  // A failed read gives -1 and leaves the cache unknown.
  kbd->SetStep(0, {FakeAction::Answer, 0xFE, 0});
  EXPECT_EQ(GetActiveProfile(*link), -1);
  EXPECT_EQ(link->ActiveProfileCache(), -1);
}

}  // namespace
}  // namespace tarvolin::test
