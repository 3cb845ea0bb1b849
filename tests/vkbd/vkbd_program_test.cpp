#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "core/common/hex.h"
#include "core/device/vkbd_client.h"
#include "frame_builder.h"
#include "support/temp_dir.h"
#include "vkbd/state_file.h"

extern char** environ;

namespace tarvolin::vkbd {
namespace {

// tarvolin-vkbd started with argv (no shell); stdout and stderr go to files.
class Program {
 public:
  Program(const test::TempDir& dir, std::vector<std::string> args)
      : out_(dir / ("out" + std::to_string(++counter_))), err_(out_.string() + ".err") {
    const std::string exe = (test::BinDir() / "tarvolin-vkbd").string();
    args.insert(args.begin(), exe);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (::posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    ::posix_spawn_file_actions_destroy(&actions);
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  // Exit status, or -1 when it did not exit normally.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Signal(int sig) { ::kill(pid_, sig); }
  bool Started() const { return pid_ > 0; }
  std::string Out() const { return test::ReadFile(out_); }
  std::string Err() const { return test::ReadFile(err_); }

 private:
  static inline int counter_ = 0;
  std::filesystem::path out_;
  std::filesystem::path err_;
  pid_t pid_ = -1;
};

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result RunVkbd(const test::TempDir& dir, std::vector<std::string> args) {
  Program p(dir, std::move(args));
  EXPECT_TRUE(p.Started());
  const int code = p.Wait();
  return {code, p.Out(), p.Err()};
}

TEST(VkbdProgram, InitAndDumpAreas) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  auto r = RunVkbd(dir, {"init", "--state", state, "--macro-units", "1", "--effects", "1,2,5,0xfe",
                     "--active", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  r = RunVkbd(dir, {"dump", "--state", state, "info"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "451dd75a000100000000020100000000010205fe" + std::string(56, '0') + "\n");
  r = RunVkbd(dir, {"dump", "--state", state, "macro-area"});
  EXPECT_EQ(r.out, "aa551000" + std::string(2 * 124, '0') + "\n");
  r = RunVkbd(dir, {"dump", "--state", state, "default-page"});
  EXPECT_EQ(r.out.substr(108 * 6, 18), "06a20106a20206a203");
  r = RunVkbd(dir, {"dump", "--state", state, "page", "1"});
  EXPECT_EQ(r.out.size(), 1025u);
  r = RunVkbd(dir, {"dump", "--state", state, "bank", "0"});
  EXPECT_EQ(r.out.size(), 513u);
  r = RunVkbd(dir, {"dump", "--state", state, "params"});
  EXPECT_EQ(r.out.substr(0, 6), "010401");
}

TEST(VkbdProgram, BadInputRefusedAndNothingOverwritten) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  ASSERT_EQ(RunVkbd(dir, {"init", "--state", state}).code, 0);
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
    const Result r = RunVkbd(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << c.args.back() << ": " << r.err;
    EXPECT_FALSE(r.err.empty()) << c.args.back();
  }
  EXPECT_EQ(test::ReadFile(state), before);
  EXPECT_FALSE(std::filesystem::exists(dir / "x"));
  // A damaged file is refused by dump and by serve, and left as it was.
  std::string damaged = before;
  damaged[300] = static_cast<char>(damaged[300] ^ 1);
  test::WriteFile(state, damaged);
  EXPECT_EQ(RunVkbd(dir, {"dump", "--state", state, "info"}).code, 1);
  EXPECT_EQ(RunVkbd(dir, {"serve", "--state", state, "--socket", dir / "s.sock"}).code, 1);
  EXPECT_EQ(test::ReadFile(state), damaged);
}

TEST(VkbdProgram, ServeCtlAndPersistAtExit) {
  test::TempDir dir;
  const std::string state = dir / "kb.state";
  const std::string socket = dir / "kb.sock";
  Program serve(dir, {"serve", "--state", state, "--socket", socket, "--latency-us", "1000"});
  ASSERT_TRUE(serve.Started());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!std::filesystem::exists(socket) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(std::filesystem::exists(socket)) << serve.Err();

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
  auto r = RunVkbd(dir, {"ctl", "--socket", socket, "fault", "status:fe@1"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "fault armed\n");
  r = RunVkbd(dir, {"ctl", "--socket", socket, "unplug"});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_FALSE(backend->StillPresent("vkbd:" + socket + "#ff1c:0092"));
  EXPECT_EQ(RunVkbd(dir, {"ctl", "--socket", socket, "consumer", "0x0401"}).code, 1);  // unplugged
  EXPECT_EQ(RunVkbd(dir, {"ctl", "--socket", socket, "plug"}).code, 0);
  config.reset();

  serve.Signal(SIGTERM);
  EXPECT_EQ(serve.Wait(), 0) << serve.Err();
  EXPECT_FALSE(std::filesystem::exists(socket));
  auto saved = LoadStateFile(state, &error);
  ASSERT_TRUE(saved) << error;
  EXPECT_EQ(ToHex(Bytes(saved->banks[2]).last(3)), "070809");
}

}  // namespace
}  // namespace tarvolin::vkbd
