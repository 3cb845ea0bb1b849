// Runs inside the test kernel: `tarvolin-vkbd uhid` makes the virtual keyboard a
// real HID device, and the hidraw transport is checked against the real
// /dev/hidrawN node the kernel gives it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/device_link.h"
#include "core/device/hid/report_descriptor.h"
#include "core/device/hid/transport.h"
#include "core/device/presence_watch.h"
#include "core/device/protocol.h"
#include "core/platform/unique_fd.h"
#include "support/wait_state.h"
#include "vkbd/firmware_memory.h"
#include "vkbd/vkbd_descriptor.h"

namespace tarvolin {
namespace {

using Clock = std::chrono::steady_clock;
using Vec = std::vector<std::uint8_t>;

// Whole milliseconds, rounded down. The steady clock can't be set back, so the result is never
// negative.
long long MsSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A read with no time-out that blocks on the channel: once the reader sleeps in
// poll, `wake` runs (an abort, an unplug); gives the read's result and how long after `wake` began
// the read returned.
struct BlockedRead {
  int result = 0;
  long long msAfterWake = 0;
};

// Only `readerId` is atomic, because it is read while the reader runs. `read.result` and
// `returned` are plain variables that are safe to use after the join, which orders the reader's
// writes before them. `wake` must make the read return: the read has no time-out, so otherwise the
// join waits forever.
BlockedRead ReadBlockedUntil(HidChannel& channel, const std::function<void()>& wake) {
  BlockedRead read;
  Clock::time_point returned;
  std::atomic<pid_t> readerId{0};
  std::thread reader([&] {
    readerId = test::CurrentThreadId();
    Vec buf(64);
    read.result = channel.Read(buf, kInfiniteTimeout);
    returned = Clock::now();
  });
  // Zero means the reader has not yet published its id. The `&&` holds back the sleep check until
  // there is a thread to look at.
  const bool blocked = test::WaitUntil([&] { return readerId != 0; }) &&
                       test::WaitUntilSleepsInPoll(readerId);
  // Not an ASSERT: that can't be used in a function returning a value, and leaving here would
  // destroy a joinable thread, which ends the program.
  EXPECT_TRUE(blocked) << "the read never blocked";
  // Taken before `wake` runs, so the time `wake` itself needs is counted too, and a read that
  // returns while `wake` is still busy gives no negative time.
  const auto wakeAt = Clock::now();
  wake();
  reader.join();
  read.msAfterWake = std::chrono::duration_cast<std::chrono::milliseconds>(returned - wakeAt).count();
  return read;
}

// The uhid device process, driven through its control lines.
class VkbdProcess {
 public:
  // True once the child has printed "ready" within 10 s. If exec fails, the child exits with 127,
  // its end of the pipe closes, ReadLine gives "eof" and the result is false.
  bool Start() {
    const char* program = std::getenv("TARVOLIN_VKBD");
    int in[2], out[2];
    // Close-on-exec drops the child's spare pipe ends at exec, while dup2 makes descriptors 0 and
    // 1 without that flag, so those two survive. If the child kept a copy of the write end of its
    // own input, it would not see end of file when the parent closes `control_`.
    if (!program || ::pipe2(in, O_CLOEXEC) < 0 || ::pipe2(out, O_CLOEXEC) < 0) return false;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::execl(program, program, "uhid", "--state", "/tmp/vkbd.state", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    control_.Reset(in[1]);
    replies_.Reset(out[0]);
    return pid_ > 0 && ReadLine(10000) == "ready";
  }
  // Closing `control_` after "quit" gives the child end of file on its input as a second reason to
  // leave. The wait has no time limit, so the child must exit for the test program to end.
  ~VkbdProcess() {
    if (pid_ <= 0) return;
    Command("quit");
    control_.Reset();
    ::waitpid(pid_, nullptr, 0);
  }
  // One line out, one line back. Failures come back as text ("write failed", "timeout", "eof"), so
  // callers compare the answer with "ok". Every command needs exactly one reply line, since the
  // next call takes the oldest line not yet returned.
  std::string Command(const std::string& line) {
    const std::string text = line + "\n";
    if (::write(control_.Get(), text.data(), text.size()) != static_cast<ssize_t>(text.size())) return "write failed";
    return ReadLine(5000);
  }

 private:
  // The limit covers the whole line, not each read: with 5000 ms given and 1200 ms gone, poll gets
  // 3800. The newline is removed from the result.
  std::string ReadLine(int timeoutMs) {
    const auto start = Clock::now();
    for (;;) {
      // Looked at before polling, because one read can bring several lines; a line already in the
      // buffer would not make the pipe readable again.
      if (const auto eol = buffer_.find('\n'); eol != std::string::npos) {
        std::string line = buffer_.substr(0, eol);
        buffer_.erase(0, eol + 1);
        return line;
      }
      pollfd p{replies_.Get(), POLLIN, 0};
      const int left = timeoutMs - static_cast<int>(MsSince(start));
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return "timeout";
      char chunk[256];
      const ssize_t n = ::read(replies_.Get(), chunk, sizeof chunk);
      if (n <= 0) return "eof";
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }

  pid_t pid_ = -1;
  UniqueFd control_;
  UniqueFd replies_;
  // Bytes read past the last line returned, kept for the next ReadLine.
  std::string buffer_;
};

// Set by `main` before the tests run and pointing at its local object. All tests share this one
// keyboard, so a test that unplugs it has to plug it in again for those after it.
VkbdProcess* gDevice = nullptr;

// Waits for the keyboard's collections to be listed; returns them in list order.
std::vector<HidCollectionInfo> FindKeyboard(HidBackend& backend, int timeoutMs = 5000) {
  const auto start = Clock::now();
  for (;;) {
    // New lists for each try; kept across tries, one collection seen twice would count as two.
    std::vector<HidCollectionInfo> all, ours;
    if (backend.Enumerate(all)) {
      for (const auto& c : all)
        if (c.vendor == vkbd::kVendorId && c.product == vkbd::kProductId) ours.push_back(c);
    }
    // The keyboard is complete with two collections. After the time-out the last listing is
    // returned even if short or empty, so callers check the size.
    if (ours.size() >= 2 || MsSince(start) > timeoutMs) return ours;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// The first match wins; an empty string means the collection is not listed.
std::string PathOf(const std::vector<HidCollectionInfo>& list, std::uint16_t page, std::uint16_t usage) {
  for (const auto& c : list)
    if (c.usagePage == page && c.usage == usage) return c.path;
  return {};
}

class KernelHidraw : public ::testing::Test {
 protected:
  // Runs before each test, so paths are looked up anew rather than carried over from an earlier
  // plug. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    std::string error;
    backend_ = MakeHidBackend("hidraw", &error);
    ASSERT_NE(backend_, nullptr) << error;
    list_ = FindKeyboard(*backend_);
    ASSERT_EQ(list_.size(), 2u);
    configPath_ = PathOf(list_, 0xFF1C, 0x92);
    consumerPath_ = PathOf(list_, 0x0C, 0x01);
    ASSERT_FALSE(configPath_.empty());
    ASSERT_FALSE(consumerPath_.empty());
  }
  // Reports a failed open but still returns null, so callers check the pointer before using it.
  std::unique_ptr<HidChannel> OpenPath(const std::string& path) {
    std::string error;
    auto channel = backend_->Open(path, true, true, &error);
    EXPECT_NE(channel, nullptr) << error;
    return channel;
  }

  std::unique_ptr<HidBackend> backend_;
  std::vector<HidCollectionInfo> list_;
  std::string configPath_, consumerPath_;
};

// Pads with zeros to kFrameSize, so {0x04, 0x01, 0x00, 0x01} gives the same frame as that head
// with four zeros after it. `head` must not be longer than kFrameSize, as the copy doesn't check.
Vec Frame(std::initializer_list<std::uint8_t> head) {
  Vec f(kFrameSize, 0);
  std::copy(head.begin(), head.end(), f.begin());
  return f;
}

TEST_F(KernelHidraw, BothCollectionsShareOneNode) {
  // Cuts the path at '#'; what follows is page and usage as four hex digits each, such as
  // ff1c:0092.
  const auto node = [](const std::string& p) { return p.substr(0, p.find('#')); };
  EXPECT_EQ(node(configPath_), node(consumerPath_));
  EXPECT_NE(configPath_.find("#ff1c:0092"), std::string::npos) << configPath_;
  EXPECT_NE(consumerPath_.find("#000c:0001"), std::string::npos) << consumerPath_;
  auto channel = OpenPath(configPath_);
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->Info().vendor, vkbd::kVendorId);  // from HIDIOCGRAWINFO
  EXPECT_EQ(channel->Info().product, vkbd::kProductId);
  EXPECT_EQ(channel->Lengths().input, 64);
  EXPECT_EQ(channel->Lengths().output, 64);
  const Bytes d = vkbd::VkbdReportDescriptor();
  EXPECT_EQ(channel->ReportDescriptor(), Vec(d.begin(), d.end()));
  EXPECT_TRUE(backend_->StillPresent(configPath_));
}

TEST_F(KernelHidraw, FrameVectorsAreAnswered) {
  auto channel = OpenPath(configPath_);
  ASSERT_NE(channel, nullptr);
  struct Case {
    Vec frame;
    std::uint8_t command;
  };
  const Case cases[] = {{Frame({0x04, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}), 0x01},   // DevBegin
                        {Frame({0x04, 0x33, 0x00, 0x03, 0x30, 0x00, 0x00, 0x00}), 0x03},   // DevReadInfo
                        {Frame({0x04, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00}), 0x02}};  // DevEnd
  for (const Case& c : cases) {
    // Each reply is read before the next frame goes out, so the command in byte 3 can be matched
    // to the frame just sent.
    ASSERT_TRUE(channel->Write(c.frame, 1000));
    Vec reply(64);
    ASSERT_EQ(channel->Read(reply, 1000), 64);
    EXPECT_EQ(reply[0], kReportId);
    EXPECT_EQ(reply[3], c.command);
    EXPECT_NE(reply[7], 0xFF);
    EXPECT_NE(reply[7], 0xFE);
    if (c.command == 0x03) {
      // The payload starts at byte 8 of the reply, so this is byte 11 of the info block, the same
      // one the next test reads as `info[11]`.
      EXPECT_EQ(reply[8 + 11], vkbd::kDefaultMacroUnits);
      EXPECT_TRUE(std::equal(std::begin(vkbd::kInfoIdentity), std::end(vkbd::kInfoIdentity), reply.begin() + 8));
    }
  }
}

TEST_F(KernelHidraw, CommandProtocolOverTheRealNode) {
  std::string error;
  DeviceLink link(MakeHidBackend("hidraw", &error));
  link.SetCommandChannel(OpenPath(configPath_));
  // Set by hand, as no PresenceWatch runs in this test to connect the link.
  link.SetConnected(true);
  std::array<std::uint8_t, kInfoSize> info{};
  ASSERT_EQ(DevReadInfo(link, info), DEV_OK);
  EXPECT_EQ(info[11], vkbd::kDefaultMacroUnits);
  std::array<std::uint8_t, kKeyPageSize> page{};
  ASSERT_EQ(DevReadDefaultKeyPage(link, page), DEV_OK);
  EXPECT_EQ(page, vkbd::DefaultKeyPage());
  // Ten frames out and back for page 2, then read back.
  std::array<std::uint8_t, kKeyPageSize> written{};
  // Neighbouring bytes differ by 7 and the pattern repeats only after 256 bytes (index 0 gives 3,
  // index 37 gives 262, stored as 6), so a lost or shifted frame shows up in the comparison.
  for (std::size_t i = 0; i < written.size(); ++i) written[i] = static_cast<std::uint8_t>(i * 7 + 3);
  ASSERT_EQ(DevBegin(link), DEV_OK);
  ASSERT_EQ(DevWriteKeyPage(link, written, 2), DEV_OK);
  ASSERT_EQ(DevEnd(link), DEV_OK);
  ASSERT_EQ(DevReadKeyPage(link, page, 2), DEV_OK);
  EXPECT_EQ(page, written);
}

TEST_F(KernelHidraw, ReadTimesOutAfter300Ms) {
  auto channel = OpenPath(configPath_);
  ASSERT_NE(channel, nullptr);
  Vec buf(64);
  const auto start = Clock::now();
  EXPECT_EQ(channel->Read(buf, 300), -1);
  const auto took = MsSince(start);
  // A read that failed at once would also return -1; the lower bound tells a real time-out from
  // that. It sits 10 ms under the limit because MsSince rounds down and timers are not exact.
  EXPECT_GE(took, 290);
  EXPECT_LT(took, 1500);
}

TEST_F(KernelHidraw, AbortWakesABlockedRead) {
  auto channel = OpenPath(configPath_);
  ASSERT_NE(channel, nullptr);
  const auto read = ReadBlockedUntil(*channel, [&] { channel->Abort(); });
  EXPECT_EQ(read.result, -1);
  EXPECT_LT(read.msAfterWake, 500);
}

TEST_F(KernelHidraw, EachCollectionReadsOnlyItsReports) {
  auto config = OpenPath(configPath_);
  auto consumer = OpenPath(consumerPath_);
  ASSERT_NE(config, nullptr);
  ASSERT_NE(consumer, nullptr);
  const Vec desc = consumer->ReportDescriptor();
  ReportDescriptor parsed;
  ASSERT_TRUE(ParseReportDescriptor(desc, parsed));
  const auto index = FindCollection(parsed, 0x0C, 0x01);
  ASSERT_TRUE(index);
  auto items = BuildDataItems(parsed, *index, ReportKind::Input);
  ASSERT_FALSE(items.empty());

  // Each command gives a press and a release, so three usages make six reports.
  for (const std::uint16_t usage : {vkbd::kConsumerLightingChanged, vkbd::kConsumerIconAlternate,
                                    vkbd::kConsumerIconNormal}) {
    char command[32];
    std::snprintf(command, sizeof command, "consumer %04x", usage);
    ASSERT_EQ(gDevice->Command(command), "ok");
    // A report is three bytes: the report id and two bytes of data.
    Vec report(consumer->Lengths().input);
    ASSERT_EQ(consumer->Read(report, 1000), 3);
    EXPECT_EQ(report[0], vkbd::kConsumerReportId);
    ASSERT_TRUE(ParseInputReport(parsed, items, report));
    EXPECT_EQ(items[0].usages.at(0), usage);
    ASSERT_EQ(consumer->Read(report, 1000), 3);  // the release
    ASSERT_TRUE(ParseInputReport(parsed, items, report));
    EXPECT_EQ(items[0].usages.at(0), 0);
  }
  // The configuration view saw the same six reports and drained them.
  Vec buf(64);
  // A time-out here shows that no consumer report leaked through; the exchange after it shows that
  // the channel still works and was not merely silent.
  EXPECT_EQ(config->Read(buf, 300), -1);
  ASSERT_TRUE(config->Write(Frame({0x04, 0x01, 0x00, 0x01}), 1000));
  ASSERT_EQ(config->Read(buf, 1000), 64);
  EXPECT_EQ(buf[0], kReportId);
  // And the consumer view never sees the configuration reply.
  EXPECT_EQ(consumer->Read(buf, 300), -1);
}

// Last: the device goes away and comes back.
TEST_F(KernelHidraw, UnplugIsSeenAtOnce) {
  auto channel = OpenPath(configPath_);
  ASSERT_NE(channel, nullptr);
  std::string answer;
  // The answer is checked after the reader has been joined; an ASSERT inside the lambda would
  // leave only the lambda.
  const auto read = ReadBlockedUntil(*channel, [&] { answer = gDevice->Command("unplug"); });
  ASSERT_EQ(answer, "ok");
  EXPECT_EQ(read.result, -1);
  const auto took = read.msAfterWake;
  std::printf("unplug noticed by a blocked read after %lld ms\n", static_cast<long long>(took));
  EXPECT_LT(took, 500);  // about 15 ms measured; the presence watch polls every 100 ms
  EXPECT_FALSE(backend_->StillPresent(configPath_));
  EXPECT_FALSE(channel->Write(Frame({0x04, 0x01, 0x00, 0x01}), 1000));

  ASSERT_EQ(gDevice->Command("plug"), "ok");
  // Listed again because the node may come back under another number; the old channel stays
  // unusable.
  const auto again = FindKeyboard(*backend_);
  ASSERT_EQ(again.size(), 2u);
  auto fresh = OpenPath(PathOf(again, 0xFF1C, 0x92));
  ASSERT_NE(fresh, nullptr);
  ASSERT_TRUE(fresh->Write(Frame({0x04, 0x01, 0x00, 0x01}), 1000));
  Vec buf(64);
  EXPECT_EQ(fresh->Read(buf, 1000), 64);
}


// The presence watch on the real node, through the events this guest has:
// udev's when its daemon runs (/run/udev/control), inotify on /dev without one.
// Each plug must be taken (the keyboard read and connected) with nothing polled;
// the time from the plug to connected is printed, not judged: under TCG the
// guest runs many times slower than a real machine.
TEST(KernelPresence, EveryPlugIsTakenThroughEvents) {
  constexpr int kPlugs = 20;
  const bool udev = ::access("/run/udev/control", F_OK) == 0;
  // Without this check a missing daemon would quietly turn the run into an inotify test that still
  // passes.
  if (std::getenv("TARVOLIN_EXPECT_UDEV")) {
    ASSERT_TRUE(udev) << "udev's daemon did not start";
  }
  std::string error;
  auto backend = MakeHidBackend("hidraw", &error);
  ASSERT_NE(backend, nullptr) << error;
  DeviceLink link(std::move(backend));
  link.SetStartQuiet(true);
  CoreEvents events;
  PresenceWatch watch(link, events);
  watch.Start();
  // The keyboard is already plugged in, so the first connection must be made before there is one
  // to lose.
  ASSERT_TRUE(test::WaitUntil([&] { return link.Connected(); }));
  std::vector<long long> ms;
  for (int i = 0; i < kPlugs; ++i) {
    ASSERT_EQ(gDevice->Command("unplug"), "ok");
    // Without this wait `Connected()` could still be true from the previous plug, and the wait
    // after "plug" would pass at once.
    ASSERT_TRUE(test::WaitUntil([&] { return !link.Connected(); })) << "unplug " << i << " not seen";
    const auto plugged = Clock::now();
    ASSERT_EQ(gDevice->Command("plug"), "ok");
    ASSERT_TRUE(test::WaitUntil([&] { return link.Connected(); })) << "plug " << i << " not taken";
    ms.push_back(MsSince(plugged));
  }
  watch.Stop();
  std::sort(ms.begin(), ms.end());
  // After sorting, the median of 20 values is taken as `ms[10]`, the upper of the middle two.
  std::printf("plug to connected through %s events: median %lld ms, worst %lld ms over %d plugs\n",
              udev ? "udev" : "inotify", ms[ms.size() / 2], ms.back(), kPlugs);
}

}  // namespace
}  // namespace tarvolin

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Local to `main`, so its destructor stops the child after the tests have finished.
  tarvolin::VkbdProcess device;
  if (!device.Start()) {
    std::fprintf(stderr, "cannot start the uhid keyboard (TARVOLIN_VKBD)\n");
    return 2;
  }
  tarvolin::gDevice = &device;
  return RUN_ALL_TESTS();
}
