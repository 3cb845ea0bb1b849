/*
 * Runs the client backend against a real VkbdServer over a Unix socket in a temporary directory.
 * Requests go from the channel through the socket to the virtual keyboard and back, while control
 * lines sent to the same socket plug, unplug, inject faults or send consumer events. The keyboard
 * sits in the test process, so a test can also look at its memory directly. The last two tests
 * turn to the socket itself: its mode, which paths a server may take over, and which user may talk
 * to it.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/common/hex.h"
#include "core/device/device_link.h"
#include "core/device/protocol.h"
#include "core/device/hid/vkbd_client.h"
#include "frame_builder.h"
#include "support/temp_dir.h"
#include "support/wait_state.h"
#include "vkbd/ctl_client.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/vkbd_server.h"

namespace tarvolin::vkbd {
namespace {

using Clock = std::chrono::steady_clock;
using test::HandFrame;

// The order of the members matters: the path needs the directory, and the server needs the
// keyboard. Destruction runs backwards, so the backend and server go before the keyboard and the
// directory.
struct SocketRig {
  test::TempDir dir;
  std::string socket = (dir / "kb.sock").string();
  std::shared_ptr<VirtualKeyboard> keyboard = MakeMemoryKeyboard();
  VkbdServer server{keyboard};
  std::unique_ptr<HidBackend> backend;
  // The part behind # is usage page and usage in hex, matching the 0xFF1C and 0x92 that Enumerate
  // reports.
  std::string configPath = "vkbd:" + socket + "#ff1c:0092";
  std::string consumerPath = "vkbd:" + socket + "#000c:0001";

  // Uses EXPECT because the fatal ASSERT macros return from the function, which a constructor does
  // not allow.
  SocketRig() {
    std::string error;
    EXPECT_TRUE(server.Start(socket, &error)) << error;
    backend = MakeVkbdClientBackend(socket);
  }

  // May return null after recording the failure, so callers assert on the result before using it.
  std::unique_ptr<HidChannel> Open(const std::string& path) {
    std::string error;
    auto channel = backend->Open(path, true, true, &error);
    EXPECT_TRUE(channel) << error;
    return channel;
  }

  // Accepted and refused lines alike must bring back a message.
  bool Ctl(const std::string& line) {
    std::string message;
    const bool ok = SendCtlCommand(socket, line, message);
    EXPECT_FALSE(message.empty());
    return ok;
  }
};

// Status byte of the reply, -1 without a reply, -2 when the write failed.
int Exchange(HidChannel& channel, const test::Frame64& frame, int readTimeoutMs = 1000) {
  if (!channel.Write(frame, 1000)) return -2;
  std::array<std::uint8_t, 64> reply{};
  // A reply of any other length counts as no reply. The error codes are negative, so they cannot
  // be confused with a status byte of 0 to 255.
  if (channel.Read(reply, readTimeoutMs) != 64) return -1;
  return reply[7];
}

TEST(SocketBackend, EnumeratesAndExchanges) {
  SocketRig rig;
  std::vector<HidCollectionInfo> infos;
  ASSERT_TRUE(rig.backend->Enumerate(infos));
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].path, rig.configPath);
  EXPECT_EQ(infos[0].vendor, 0x1D45);
  EXPECT_EQ(infos[0].product, 0x5AD7);
  EXPECT_EQ(infos[0].usagePage, 0xFF1C);
  EXPECT_EQ(infos[0].usage, 0x92);
  EXPECT_EQ(infos[1].path, rig.consumerPath);
  EXPECT_EQ(infos[1].usagePage, 0x0C);

  auto config = rig.Open(rig.configPath);
  ASSERT_TRUE(config);
  EXPECT_EQ(config->Lengths().output, 64);
  const auto d = config->ReportDescriptor();
  ASSERT_GE(d.size(), 9u);
  EXPECT_EQ(ToHex(Bytes(d).first(9)), "061cff0992a1018504");

  ASSERT_TRUE(config->Write(HandFrame(3, 48, 0), 1000));
  std::array<std::uint8_t, 64> reply{};
  ASSERT_EQ(config->Read(reply, 1000), 64);
  EXPECT_EQ(reply[7], kStatusOk);
  EXPECT_EQ(reply[8 + 11], 0x3F);
  EXPECT_EQ(Exchange(*config, HandFrame(6, 2, 40, {5, 6})), kStatusOk);
  // The write put 5 at offset 40 and 6 at offset 41, so the second byte shows that it reached the
  // keyboard's memory.
  EXPECT_EQ(rig.keyboard->Model().Snapshot().params[41], 6);
}

TEST(SocketBackend, ConsumerEventsFromCtl) {
  SocketRig rig;
  auto consumer = rig.Open(rig.consumerPath);
  ASSERT_TRUE(consumer);
  // One command yields two reports: the usage with its low byte first, 0x1811 as 11 18, and then
  // one with usage zero.
  EXPECT_TRUE(rig.Ctl("consumer 0x1811"));
  std::array<std::uint8_t, 3> r{};
  ASSERT_EQ(consumer->Read(r, 1000), 3);
  EXPECT_EQ(ToHex(r), "031118");
  ASSERT_EQ(consumer->Read(r, 1000), 3);
  EXPECT_EQ(ToHex(r), "030000");
  EXPECT_FALSE(rig.Ctl("consumer 0x2000"));
  EXPECT_FALSE(rig.Ctl("consumer"));
  EXPECT_FALSE(rig.Ctl("dance"));
}

TEST(SocketBackend, UnplugAndPlugThroughCtl) {
  SocketRig rig;
  auto config = rig.Open(rig.configPath);
  ASSERT_TRUE(config);
  EXPECT_TRUE(rig.backend->StillPresent(rig.configPath));
  // The read has no time-out, so only the unplug can end it; the join below would hang if it did
  // not.
  std::thread reader([&] {
    std::array<std::uint8_t, 64> r{};
    EXPECT_EQ(config->Read(r, kInfiniteTimeout), -1);
  });
  // The server reads for the client: wait until that read is blocked on the keyboard.
  EXPECT_TRUE(test::WaitUntil([&] { return rig.keyboard->WaitingReads() == 1; }));
  EXPECT_TRUE(rig.Ctl("unplug"));
  reader.join();
  EXPECT_FALSE(rig.backend->StillPresent(rig.configPath));
  EXPECT_FALSE(config->Write(HandFrame(1, 0, 0), 200));
  std::vector<HidCollectionInfo> infos;
  // An unplugged keyboard gives a successful call with an empty list, so callers must not take an
  // empty list for an error.
  ASSERT_TRUE(rig.backend->Enumerate(infos));
  EXPECT_TRUE(infos.empty());
  std::string error;
  EXPECT_FALSE(rig.backend->Open(rig.configPath, true, true, &error));
  EXPECT_NE(error.find("unplugged"), std::string::npos) << error;

  EXPECT_TRUE(rig.Ctl("plug"));
  EXPECT_FALSE(rig.backend->StillPresent(rig.configPath));  // opened before the unplug
  // Plugging alone was not enough: the same path counts as present again only after a new open.
  config = rig.Open(rig.configPath);
  ASSERT_TRUE(config);
  EXPECT_TRUE(rig.backend->StillPresent(rig.configPath));
  EXPECT_EQ(Exchange(*config, HandFrame(1, 0, 0)), kStatusOk);
}

TEST(SocketBackend, FaultsThroughCtl) {
  SocketRig rig;
  auto config = rig.Open(rig.configPath);
  ASSERT_TRUE(config);
  EXPECT_TRUE(rig.Ctl("fault status:fe@2"));
  // The fault counts frames from when it was added, so this first exchange passes and the second
  // gets the 0xFE.
  EXPECT_EQ(Exchange(*config, HandFrame(1, 0, 0)), kStatusOk);
  EXPECT_EQ(Exchange(*config, HandFrame(1, 0, 0)), 0xFE);
  EXPECT_TRUE(rig.Ctl("fault noreply:1"));
  EXPECT_EQ(Exchange(*config, HandFrame(1, 0, 0), 100), -1);
  // The stall is far longer than the write's time-out, so a write that waited for
  // the stall cannot pass for a timed-out one, even on a loaded machine.
  EXPECT_TRUE(rig.Ctl("fault stall:1500"));
  const auto start = Clock::now();
  // The write gives up after 50 ms. The limit of 1000 ms below lies between that and the 1500 ms
  // stall, so it tells the two apart.
  EXPECT_FALSE(config->Write(HandFrame(13, 0, 0), 50));
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));
  // The stalled frame is still taken and answered later.
  std::array<std::uint8_t, 64> r{};
  ASSERT_EQ(config->Read(r, 5000), 64);
  // The reply echoes the command in byte 3, and 13 identifies it as the answer to the write that
  // timed out.
  EXPECT_EQ(r[3], 13);
  EXPECT_TRUE(rig.Ctl("fault unplug@1"));
  // The unplug takes effect after the frame is handled, so this exchange still gets its reply.
  EXPECT_EQ(Exchange(*config, HandFrame(1, 0, 0)), kStatusOk);
  EXPECT_FALSE(rig.backend->StillPresent(rig.configPath));
  EXPECT_FALSE(rig.Ctl("fault sometimes"));
}

// Another program's reply still on its way through the relay when this program
// begins (here held back by the keyboard): the exchange waits for it and drains
// it instead of taking it for the first frame of its own read.
TEST(SocketBackend, AnotherProgramsReplyOnTheWayIsNotTakenAsOurs) {
  SocketRig rig;
  auto other = rig.Open(rig.configPath);
  ASSERT_TRUE(other);
  DeviceLink link(MakeVkbdClientBackend(rig.socket));
  // Channel and connected state are set by hand, as no presence watch runs here to connect the
  // link.
  link.SetCommandChannel(rig.Open(rig.configPath));
  link.SetConnected(true);
  EXPECT_TRUE(rig.Ctl("fault late:150"));
  // The other program only writes and never reads, so its reply is still pending when the page
  // read below starts.
  ASSERT_TRUE(other->Write(HandFrame(kCmdReadInfo, kInfoSize, 0), 1000));
  std::array<std::uint8_t, kKeyPageSize> page{};
  ASSERT_EQ(DevReadDefaultKeyPage(link, page), DEV_OK);
  EXPECT_EQ(page, DefaultKeyPage());
}

TEST(SocketBackend, ServerStopEndsChannelsAndPresence) {
  SocketRig rig;
  auto config = rig.Open(rig.configPath);
  ASSERT_TRUE(config);
  rig.server.Stop();
  std::array<std::uint8_t, 64> r{};
  EXPECT_EQ(config->Read(r, 2000), -1);
  EXPECT_FALSE(rig.backend->StillPresent(rig.configPath));
  EXPECT_FALSE(std::filesystem::exists(rig.socket));
  // Nobody serving is no keyboard, not a failure.
  std::vector<HidCollectionInfo> infos;
  EXPECT_TRUE(rig.backend->Enumerate(infos));
  EXPECT_TRUE(infos.empty());
}

TEST(SocketServer, SocketIsOwnerOnlyAndPathChecked) {
  SocketRig rig;
  struct stat st{};
  ASSERT_EQ(::stat(rig.socket.c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  std::string error;
  VkbdServer second(MakeMemoryKeyboard());
  // The same server object is started three times: refused on a live socket, refused on an
  // ordinary file, then accepted on a stale socket. A failed Start must therefore leave it usable.
  EXPECT_FALSE(second.Start(rig.socket, &error));  // a live server holds it
  EXPECT_NE(error.find("another"), std::string::npos) << error;

  const std::string plain = (rig.dir / "notes.txt").string();
  test::WriteFile(plain, "keep me");
  // A path that holds something other than a socket is refused, and the file keeps its contents.
  EXPECT_FALSE(second.Start(plain, &error));
  EXPECT_EQ(test::ReadFile(plain), "keep me");

  rig.server.Stop();
  // A stale socket file left by a dead server is replaced.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // Copies at most one byte less than the field holds; the zeroed struct then supplies the
  // terminator.
  std::strncpy(addr.sun_path, rig.socket.c_str(), sizeof(addr.sun_path) - 1);
  // Binding creates the socket file and closing the descriptor does not remove it, so a file stays
  // behind with nobody listening.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ::close(fd);
  EXPECT_TRUE(second.Start(rig.socket, &error)) << error;
  EXPECT_TRUE(SendCtlCommand(rig.socket, "plug", error)) << error;
}

TEST(SocketServer, PeerOfAnotherUserRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  SocketRig rig;
  // Let the other user reach the socket: only the peer check stands in its way.
  ASSERT_EQ(::chmod(rig.dir.path().c_str(), 0711), 0);
  ASSERT_EQ(::chmod(rig.socket.c_str(), 0666), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only through _exit, so it does not run the rig's destructors or the rest of
  // the test program. Its exit code names the step that failed: 3 for changing user, 4 for
  // connecting, 5 for no answer, 6 for data received.
  if (child == 0) {
    // Raw calls only: ask for the list as user nobody; exit 0 when refused.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, rig.socket.c_str(), sizeof(addr.sun_path) - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) ::_exit(4);
    const unsigned char list[4] = {0x01, 0, 0, 0};
    // The server may already have closed the connection, so a failed send counts as refused.
    // MSG_NOSIGNAL turns the broken pipe into an error; a SIGPIPE would kill the child and fail
    // the WIFEXITED check.
    if (::send(fd, list, 4, MSG_NOSIGNAL) != 4) ::_exit(0);
    pollfd p{fd, POLLIN, 0};
    // Two seconds of silence is not taken as a refusal; the server has to close the connection.
    if (::poll(&p, 1, 2000) != 1) ::_exit(5);
    // A closed connection or an error from recv means refused and gives 0; a single byte of an
    // answer gives 6.
    unsigned char buf[8];
    ::_exit(::recv(fd, buf, sizeof(buf), 0) <= 0 ? 0 : 6);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tarvolin::vkbd
