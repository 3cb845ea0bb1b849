// The hidraw channel's own logic over a socket pair: a SOCK_SEQPACKET socket keeps
// report boundaries as a hidraw node does, hangs up like an unplugged device, and
// can be filled until writes stall.
#include "core/device/hid/hidraw_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

namespace tarvolin {
namespace {

using Clock = std::chrono::steady_clock;
using Vec = std::vector<std::uint8_t>;

long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

struct Pair {
  std::unique_ptr<HidrawChannel> channel;
  UniqueFd peer;  // the device's side, blocking
};

Pair MakePair(bool numbered, Vec inputIds, bool fillOutput = false, Vec outputIds = {4}) {
  std::signal(SIGPIPE, SIG_IGN);
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds), 0);
  UniqueFd mine(fds[0]);
  UniqueFd peer(fds[1]);
  ::fcntl(peer.Get(), F_SETFL, 0);
  if (fillOutput) {
    const Vec filler(64, 0xEE);
    while (::send(mine.Get(), filler.data(), filler.size(), MSG_DONTWAIT) > 0) {
    }
  }
  HidrawChannelSetup setup;
  setup.info = {"/dev/hidraw0#ff1c:0092", 0x1D45, 0x5AD7, 0xFF1C, 0x92};
  setup.lengths = {64, 64, 0};
  setup.numberedReports = numbered;
  setup.inputIds = std::move(inputIds);
  setup.outputIds = std::move(outputIds);
  setup.readSize = 64;
  auto channel = HidrawChannel::Create(std::move(mine), std::move(setup));
  EXPECT_NE(channel, nullptr);
  return {std::move(channel), std::move(peer)};
}

void Send(const UniqueFd& fd, const Vec& report) {
  ASSERT_EQ(::send(fd.Get(), report.data(), report.size(), 0), static_cast<ssize_t>(report.size()));
}

Vec Frame(std::uint8_t id, std::uint8_t fill) {
  Vec v(64, fill);
  v[0] = id;
  return v;
}

TEST(HidrawChannel, KeepsOnlyItsCollectionsReports) {
  auto [channel, peer] = MakePair(true, {4});
  Send(peer, {3, 0x01, 0x04});  // consumer report of the other collection on the node
  Send(peer, {5, 0x00});
  Send(peer, Frame(4, 0xA5));
  Vec buf(64);
  ASSERT_EQ(channel->Read(buf, 1000), 64);
  EXPECT_EQ(buf, Frame(4, 0xA5));
  // The drained reports are gone, not queued for later.
  EXPECT_EQ(channel->Read(buf, 50), -1);
}

TEST(HidrawChannel, ConsumerViewTakesOnlyItsReport) {
  auto [channel, peer] = MakePair(true, {3});
  Send(peer, Frame(4, 0x11));
  Send(peer, {3, 0x11, 0x18});
  Vec buf(3);
  ASSERT_EQ(channel->Read(buf, 1000), 3);
  EXPECT_EQ(buf, (Vec{3, 0x11, 0x18}));
}

TEST(HidrawChannel, UnnumberedReportsGetIdZeroInFront) {
  auto [channel, peer] = MakePair(false, {0});
  Send(peer, {0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00});
  Vec buf(64);
  ASSERT_EQ(channel->Read(buf, 1000), 9);
  EXPECT_EQ(Vec(buf.begin(), buf.begin() + 9), (Vec{0x00, 0x02, 0x00, 0x04, 0, 0, 0, 0, 0}));
}

TEST(HidrawChannel, ShortBufferGetsTheFrontOfTheReport) {
  auto [channel, peer] = MakePair(true, {4});
  Send(peer, Frame(4, 0x42));
  Vec buf(8);
  ASSERT_EQ(channel->Read(buf, 1000), 8);
  EXPECT_EQ(buf, (Vec{4, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42}));
}

TEST(HidrawChannel, ReadTimesOutOnASilentDevice) {
  auto [channel, peer] = MakePair(true, {4});
  Vec buf(64);
  const auto start = Clock::now();
  EXPECT_EQ(channel->Read(buf, 300), -1);
  const auto took = MsSince(start);
  EXPECT_GE(took, 290);
  EXPECT_LT(took, 3000);
  // A report arriving later is still read by the next call.
  Send(peer, Frame(4, 1));
  EXPECT_EQ(channel->Read(buf, 1000), 64);
}

TEST(HidrawChannel, AbortWakesABlockedReadAndStaysFinal) {
  auto [channel, peer] = MakePair(true, {4});
  int result = 0;
  Clock::time_point endedAt{};
  std::thread reader([&] {
    Vec buf(64);
    result = channel->Read(buf, kInfiniteTimeout);
    endedAt = Clock::now();
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto abortAt = Clock::now();
  channel->Abort();
  reader.join();
  EXPECT_EQ(result, -1);
  // The read blocked until the abort (the reader thread may start late, so its
  // own start is no reference).
  EXPECT_GE(endedAt, abortAt);
  EXPECT_LT(MsSince(abortAt), 1000);
  // Every later transfer fails at once, even with a report waiting.
  Send(peer, Frame(4, 2));
  Vec buf(64);
  EXPECT_EQ(channel->Read(buf, kInfiniteTimeout), -1);
  EXPECT_FALSE(channel->Write(Frame(4, 3), 1000));
}

TEST(HidrawChannel, HangUpIsLoss) {
  auto [channel, peer] = MakePair(true, {4});
  std::thread unplug([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    peer.Reset();
  });
  Vec buf(64);
  const auto start = Clock::now();
  EXPECT_EQ(channel->Read(buf, 5000), -1);
  EXPECT_LT(MsSince(start), 2000);
  unplug.join();
  EXPECT_TRUE(channel->Lost());
  EXPECT_FALSE(channel->Write(Frame(4, 0), 1000));
}

TEST(HidrawChannel, WriteSendsTheWholeReport) {
  auto [channel, peer] = MakePair(true, {4});
  Vec frame(64, 0);
  frame[0] = 4;
  frame[1] = 1;
  frame[3] = 1;
  ASSERT_TRUE(channel->Write(frame, 1000));
  Vec got(128);
  ASSERT_EQ(::recv(peer.Get(), got.data(), got.size(), 0), 64);
  got.resize(64);
  EXPECT_EQ(got, frame);
  EXPECT_FALSE(channel->Write({}, 1000));
}

TEST(HidrawChannel, WritesOnlyItsCollectionsOutputReports) {
  auto [channel, peer] = MakePair(true, {4});
  EXPECT_FALSE(channel->Write(Frame(3, 0), 1000));  // another collection's id
  auto [consumer, consumerPeer] = MakePair(true, {3}, false, {});
  EXPECT_FALSE(consumer->Write(Frame(3, 0), 1000));  // a collection without output reports
  ASSERT_TRUE(channel->Write(Frame(4, 9), 1000));
  // Only the allowed report reached the device.
  Vec got(128);
  ASSERT_EQ(::recv(peer.Get(), got.data(), got.size(), MSG_DONTWAIT), 64);
  EXPECT_EQ(got[1], 9);
  EXPECT_LT(::recv(peer.Get(), got.data(), got.size(), MSG_DONTWAIT), 0);
  EXPECT_LT(::recv(consumerPeer.Get(), got.data(), got.size(), MSG_DONTWAIT), 0);
}

TEST(HidrawChannel, StalledWriteMissesItsDeadlineAndBlocksTheNextUntilItReturns) {
  auto [channel, peer] = MakePair(true, {4}, /*fillOutput=*/true);
  const auto start = Clock::now();
  EXPECT_FALSE(channel->Write(Frame(4, 0x01), 100));
  const auto took = MsSince(start);
  EXPECT_GE(took, 90);
  EXPECT_LT(took, 3000);
  // The first report is still on its way: a second one may not overtake it.
  EXPECT_FALSE(channel->Write(Frame(4, 0x02), 50));

  // The device drains its queue: the stalled report goes out whole, then the next.
  std::thread device([&] {
    Vec got(128);
    for (;;) {
      const auto n = ::recv(peer.Get(), got.data(), got.size(), 0);
      if (n != 64 || got[1] == 0x01) break;  // filler first, then the stalled report
    }
  });
  device.join();
  ASSERT_TRUE(channel->Write(Frame(4, 0x03), 2000));
  Vec got(128);
  ASSERT_EQ(::recv(peer.Get(), got.data(), got.size(), 0), 64);
  EXPECT_EQ(got[1], 0x03);  // the report refused as busy was never sent
}

TEST(HidrawChannel, DestroyWhileAWriteStallsReturns) {
  auto [channel, peer] = MakePair(true, {4}, /*fillOutput=*/true);
  EXPECT_FALSE(channel->Write(Frame(4, 0x01), 50));
  const auto start = Clock::now();
  channel.reset();  // the worker is told to stop and joined
  EXPECT_LT(MsSince(start), 2000);
}

}  // namespace
}  // namespace tarvolin
