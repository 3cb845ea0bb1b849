// The protocol's commands against the virtual keyboard, in-process and over the
// socket: what the application sends is what the firmware model stores.
#include <gtest/gtest.h>

#include <mutex>

#include "core/device/device_link.h"
#include "core/device/hid/vkbd_client.h"
#include "core/device/protocol.h"
#include "frame_builder.h"
#include "support/temp_dir.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_server.h"

namespace tarvolin::vkbd {
namespace {

// InProcess hands frames straight to the keyboard object, Socket passes them through a VkbdServer;
// the same expectations must hold on both.
enum class Route { InProcess, Socket };

// GoogleTest builds a new fixture for each test, so each begins with its own factory keyboard and
// empty frame log, which the exact frame counts below rely on.
class DevCommandsE2E : public ::testing::TestWithParam<Route> {
 protected:
  void SetUp() override {
    std::string path;
    std::unique_ptr<HidBackend> backend;
    if (GetParam() == Route::InProcess) {
      backend = MakeEmulateBackend(keyboard_);
      // The part after # is the usage page and usage to open; the part before it must suit the
      // backend, so each branch sets the two together.
      path = "emulate:memory#ff1c:0092";
    } else {
      const std::string socket = dir_ / "kb.sock";
      std::string error;
      ASSERT_TRUE(server_.Start(socket, &error)) << error;
      backend = MakeVkbdClientBackend(socket);
      path = "vkbd:" + socket + "#ff1c:0092";
    }
    link_ = std::make_unique<DeviceLink>(std::move(backend));
    std::string error;
    auto channel = link_->Backend().Open(path, true, true, &error);
    ASSERT_TRUE(channel) << error;
    // No presence watch runs here, so the link is given its channel and marked connected by hand
    // before the first command.
    link_->SetCommandChannel(std::move(channel));
    link_->SetConnected(true);
    // Installed last, so the log starts with the test's own commands; the lock lets Frames() copy
    // it while another thread may append.
    keyboard_->SetFrameObserver([this](Bytes f) {
      std::lock_guard lock(framesMutex_);
      frames_.emplace_back(f.begin(), f.end());
    });
  }
  void TearDown() override {
    // The link goes first, so that its channel is closed before the server stops.
    link_.reset();
    server_.Stop();
  }

  test::TempDir dir_;
  std::shared_ptr<VirtualKeyboard> keyboard_ = MakeMemoryKeyboard();
  // Must stay below keyboard_: members are initialised in declaration order and the server is
  // built from it.
  VkbdServer server_{keyboard_};
  std::unique_ptr<DeviceLink> link_;
  std::vector<std::vector<std::uint8_t>> Frames() {
    std::lock_guard lock(framesMutex_);
    return frames_;
  }

 private:
  std::mutex framesMutex_;
  std::vector<std::vector<std::uint8_t>> frames_;  // every frame the keyboard received
};

TEST_P(DevCommandsE2E, PageWriteAndReadBack) {
  std::array<std::uint8_t, kKeyPageSize> page{};
  const auto pattern = test::Pattern(kKeyPageSize, 11);
  std::copy(pattern.begin(), pattern.end(), page.begin());
  ASSERT_EQ(DevBegin(*link_), DEV_OK);
  ASSERT_EQ(DevWriteKeyPage(*link_, page, 2), DEV_OK);
  ASSERT_EQ(DevEnd(*link_), DEV_OK);
  EXPECT_EQ(keyboard_->Model().Snapshot().pages[2], page);
  // Ten frames with offsets 1024, 1080, ..., 1528 between begin and end.
  const auto frames = Frames();
  // Begin and end add one frame each to the page's ten. A shorter log ends the test here, before
  // the indexing below could run past it.
  ASSERT_EQ(frames.size(), 12u);
  for (std::size_t i = 0; i < 10; ++i) {
    const auto& f = frames[1 + i];
    EXPECT_EQ(f[3], 8);
    EXPECT_EQ(f[4], i < 9 ? 56 : 8);
    // The offset travels low byte first: frame i = 1 carries 0x38 and 0x04, which is 1024 + 56 =
    // 1080.
    EXPECT_EQ(f[5] | (f[6] << 8), 1024 + 56 * static_cast<int>(i));
  }
  std::array<std::uint8_t, kKeyPageSize> back{};
  ASSERT_EQ(DevReadKeyPage(*link_, back, 2), DEV_OK);
  EXPECT_EQ(back, page);
  std::array<std::uint8_t, kKeyPageSize> factory{};
  ASSERT_EQ(DevReadDefaultKeyPage(*link_, factory), DEV_OK);
  EXPECT_EQ(factory, DefaultKeyPage());
}

TEST_P(DevCommandsE2E, InfoAndActiveProfile) {
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(*link_, info), DEV_OK);
  EXPECT_EQ(info[11], 0x3F);
  EXPECT_EQ(GetActiveProfile(*link_), 0);
  SetActiveProfile(*link_, 2);
  EXPECT_EQ(link_->ActiveProfileCache(), 2);
  EXPECT_EQ(keyboard_->Model().Snapshot().info[10], 2);
}

TEST_P(DevCommandsE2E, MacroStreamAndBank) {
  // One byte more than a frame's 56, which forces a second frame of length 1 at offset 56. The
  // count of two also shows that this call adds no begin or end frame.
  const auto stream = test::Pattern(57, 5);
  ASSERT_EQ(DevWriteMacroArea(*link_, stream), DEV_OK);
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[1][4], 1);
  EXPECT_EQ(frames[1][5], 56);
  std::vector<std::uint8_t> back(57);
  ASSERT_EQ(DevReadMacroArea(*link_, back), DEV_OK);
  EXPECT_EQ(back, stream);
  const std::uint8_t lit[] = {0xFF, 0x01};
  ASSERT_EQ(DevWriteBank(*link_, lit, 42, 1), DEV_OK);
  std::array<std::uint8_t, kFrameDataSize> got{};
  ASSERT_EQ(DevReadBank(*link_, got, 2, 42, 1), DEV_OK);
  EXPECT_EQ(got[0], 0xFF);
  EXPECT_EQ(got[1], 0x01);
}

TEST_P(DevCommandsE2E, StatusFeOnThirdFrameOfPageWriteStopsTransfer) {
  // Frame 2 covers bytes 56 to 111 and frame 3 starts at 112, so the two bytes checked below lie
  // on either side of the refusal.
  keyboard_->AddFault(*ParseFaultSpec("status:fe@3", nullptr));
  std::array<std::uint8_t, kKeyPageSize> page{};
  page.fill(0x77);
  EXPECT_EQ(DevWriteKeyPage(*link_, page, 1), DEV_STATUS_FE);
  EXPECT_EQ(keyboard_->FramesReceived(), 3u);
  const auto stored = keyboard_->Model().Snapshot().pages[1];
  EXPECT_EQ(stored[111], 0x77);                  // frames 1 and 2 stay in effect
  EXPECT_EQ(stored[112], DefaultKeyPage()[112]);  // frame 3 was refused
}

TEST_P(DevCommandsE2E, ModelRefusalsSurfaceAsResultCodes) {
  // An area the model does not have: parameter offset past its end.
  const std::uint8_t one[] = {1};
  EXPECT_EQ(DevWriteParams(*link_, one, 300), DEV_STATUS_FE);
  keyboard_->AddFault(*ParseFaultSpec("status:ff@1", nullptr));
  EXPECT_EQ(DevTest(*link_), DEV_STATUS_FF);
  // The fault is spent after one frame, so the same command now succeeds.
  EXPECT_EQ(DevTest(*link_), DEV_OK);
}

TEST_P(DevCommandsE2E, BootSilencesUntilReplug) {
  EXPECT_EQ(DevEnterBoot(*link_), 1);
  EXPECT_TRUE(keyboard_->Model().InBootLoader());
  EXPECT_EQ(DevTest(*link_), DEV_NO_REPLY);  // four unanswered attempts
  keyboard_->Unplug();
  keyboard_->Plug();
  EXPECT_FALSE(keyboard_->Model().InBootLoader());
}

INSTANTIATE_TEST_SUITE_P(Routes, DevCommandsE2E, ::testing::Values(Route::InProcess, Route::Socket),
                         [](const ::testing::TestParamInfo<Route>& p) {
                           // The suffix becomes part of the test's name, where GoogleTest accepts
                           // only letters, digits and underscores.
                           return p.param == Route::InProcess ? "InProcess" : "Socket";
                         });

}  // namespace
}  // namespace tarvolin::vkbd
