#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/common/hex.h"
#include "core/device/hid/vkbd_client.h"
#include "core/device/hid/vkbd_wire.h"
#include "core/platform/file_lock.h"
#include "frame_builder.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/state_file.h"

namespace tarvolin::vkbd {
namespace {

std::vector<std::string> VkbdArgv(std::vector<std::string> args) {
  args.insert(args.begin(), (test::BinDir() / "tarvolin-vkbd").string());
  return args;
}

test::ChildResult RunVkbd(std::vector<std::string> args) { return test::RunProgram(VkbdArgv(std::move(args))); }

TEST(VkbdProgram, InitAndDumpAreas) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  auto r = RunVkbd({"init", "--state", state, "--macro-units", "1", "--effects", "1,2,5,0xfe",
                     "--active", "2"});
  ASSERT_EQ(r.exit, 0) << r.err;
  r = RunVkbd({"dump", "--state", state, "info"});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "451dd75a000100000000020100000000010205fe" + std::string(56, '0') + "\n");
  r = RunVkbd({"dump", "--state", state, "macro-area"});
  EXPECT_EQ(r.out, "aa551000" + std::string(2 * 124, '0') + "\n");
  r = RunVkbd({"dump", "--state", state, "default-page"});
  EXPECT_EQ(r.out.substr(108 * 6, 18), "06a20106a20206a203");
  r = RunVkbd({"dump", "--state", state, "page", "1"});
  EXPECT_EQ(r.out.size(), 1025u);
  r = RunVkbd({"dump", "--state", state, "bank", "0"});
  EXPECT_EQ(r.out.size(), 513u);
  r = RunVkbd({"dump", "--state", state, "params"});
  EXPECT_EQ(r.out.substr(0, 6), "010401");
}

TEST(VkbdProgram, BadInputRefusedAndNothingOverwritten) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  ASSERT_EQ(RunVkbd({"init", "--state", state}).exit, 0);
  const std::string before = test::ReadFile(state);
  struct Case {
    std::vector<std::string> args;
    int code;
  };
  const Case cases[] = {
      {{"init", "--state", state}, 1},  // exists
      {{"init", "--state", dir / "x", "--effects", "1,300"}, 2},
      {{"init", "--state", dir / "x", "--macro-units", "256"}, 2},
      {{"init", "--state", dir / "x", "--active", "3"}, 2},
      {{"dump", "--state", state, "bank"}, 2},
      {{"dump", "--state", state, "page", "3"}, 2},
      {{"dump", "--state", state, "info", "1"}, 2},
      {{"dump", "--state", state, "flash"}, 2},
      {{"dump", "--state", dir / "missing", "info"}, 1},
      {{"ctl", "--socket", dir / "nobody.sock", "plug"}, 1},
      {{"frobnicate"}, 2},
  };
  for (const auto& c : cases) {
    const test::ChildResult r = RunVkbd(c.args);
    EXPECT_EQ(r.exit, c.code) << c.args[0] << " " << c.args.back() << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << c.args.back();
  }
  EXPECT_EQ(test::ReadFile(state), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  // A damaged file is refused by dump and by serve, and left as it was.
  std::string damaged = before;
  damaged[300] = static_cast<char>(damaged[300] ^ 1);
  test::WriteFile(state, damaged);
  EXPECT_EQ(RunVkbd({"dump", "--state", state, "info"}).exit, 1);
  EXPECT_EQ(RunVkbd({"serve", "--state", state, "--socket", dir / "s.sock"}).exit, 1);
  EXPECT_EQ(test::ReadFile(state), damaged);
}

// A replug must not write its model over an exchange another program has in
// hand: it waits for the keyboard lock and, while that stays taken, reports the
// keyboard busy and leaves the state file alone.
TEST(VkbdProgram, ReplugWaitsForTheKeyboardLock) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  ASSERT_EQ(RunVkbd({"init", "--state", state}).exit, 0);
  const std::string before = test::ReadFile(state);
  {
    const FileLock held = FileLock::Take(EmulatedKeyboardLockPath(state), true, 0);
    ASSERT_TRUE(held.Held()) << held.Why();
    const test::ChildResult r = RunVkbd({"replug", "--state", state});
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("busy"), std::string::npos) << r.err;
    EXPECT_EQ(test::ReadFile(state), before);
  }
  const test::ChildResult r = RunVkbd({"replug", "--state", state});
  EXPECT_EQ(r.exit, 0) << r.err;
}

// Waits until the server has made its socket.
void WaitForSocket(const std::string& socket, const std::filesystem::path& serveErr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(socket)) << test::ReadFile(serveErr);
}

// User and system CPU time a process has used so far, in seconds (utime and
// stime of /proc/PID/stat, the 14th and 15th fields, counted after the name).
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string skip;
  for (int i = 3; i < 14; ++i) fields >> skip;
  long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

TEST(VkbdProgram, ServeCtlAndPersistAtExit) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  const std::string socket = dir / "kb.sock";
  const auto serveErr = dir / "serve.err";
  test::BackgroundChild serve(VkbdArgv({"serve", "--state", state, "--socket", socket, "--latency-us", "1000"}),
                              dir / "serve.out", serveErr);
  ASSERT_TRUE(serve.Started());
  ASSERT_NO_FATAL_FAILURE(WaitForSocket(socket, serveErr));

  auto backend = MakeVkbdClientBackend(socket);
  std::string error;
  auto config = backend->Open("vkbd:" + socket + "#ff1c:0092", true, true, &error);
  ASSERT_TRUE(config) << error;
  // Begin, one bank write, and no end: the change is saved by the time the server stops.
  for (const auto& frame : {test::HandFrame(1, 0, 0), test::HandFrame(17, 3, 2 * 256 + 253, {7, 8, 9})}) {
    ASSERT_TRUE(config->Write(frame, 1000));
    std::array<std::uint8_t, 64> reply{};
    ASSERT_EQ(config->Read(reply, 1000), 64);
    EXPECT_EQ(reply[7], 0x01);
  }
  auto r = RunVkbd({"ctl", "--socket", socket, "fault", "status:fe@1"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "fault armed\n");
  r = RunVkbd({"ctl", "--socket", socket, "unplug"});
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_FALSE(backend->StillPresent("vkbd:" + socket + "#ff1c:0092"));
  EXPECT_EQ(RunVkbd({"ctl", "--socket", socket, "consumer", "0x0401"}).exit, 1);  // unplugged
  EXPECT_EQ(RunVkbd({"ctl", "--socket", socket, "plug"}).exit, 0);
  config.reset();

  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Wait(), 0) << test::ReadFile(serveErr);
  EXPECT_FALSE(std::filesystem::exists(socket));
  auto saved = LoadStateFile(state, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(ToHex(Bytes(saved->banks[2]).last(3)), "070809");
}

TEST(VkbdProgram, ServeWaitsOutALackOfDescriptorsWithoutSpinning) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  const std::string socket = dir / "kb.sock";
  const auto serveErr = dir / "serve.err";
  test::BackgroundChild serve(VkbdArgv({"serve", "--state", state, "--socket", socket}), dir / "serve.out",
                              serveErr);
  ASSERT_TRUE(serve.Started());
  ASSERT_NO_FATAL_FAILURE(WaitForSocket(socket, serveErr));

  // Descriptors 0, 1 and 2 are open, so with a limit of 3 the server can open no
  // other: the waiting connection cannot be accepted.
  rlimit normal{};
  ASSERT_EQ(::prlimit(serve.Pid(), RLIMIT_NOFILE, nullptr, &normal), 0);
  const rlimit starved{3, normal.rlim_max};
  ASSERT_EQ(::prlimit(serve.Pid(), RLIMIT_NOFILE, &starved, nullptr), 0);
  UniqueFd waiting = ConnectWire(socket, nullptr);
  ASSERT_TRUE(waiting.Valid());

  // A server retrying at once uses the whole wait (about half of it on a busy
  // machine); one that pauses between attempts uses almost nothing.
  const double before = CpuSeconds(serve.Pid());
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const double used = CpuSeconds(serve.Pid()) - before;
  EXPECT_LT(used, 0.3);

  // With descriptors again the server serves as before.
  ASSERT_EQ(::prlimit(serve.Pid(), RLIMIT_NOFILE, &normal, nullptr), 0);
  const auto r = RunVkbd({"ctl", "--socket", socket, "unplug"});
  EXPECT_EQ(r.exit, 0) << r.err;
  waiting.Reset();
  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Wait(), 0) << test::ReadFile(serveErr);
}

}  // namespace
}  // namespace tarvolin::vkbd
