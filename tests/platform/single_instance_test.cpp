#include "core/platform/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <thread>
#include <vector>

#include "core/platform/runtime_folder.h"
#include "support/temp_dir.h"

namespace tarvolin {
namespace {

using test::TempDir;

std::string FolderOf(const TempDir& dir) { return dir.path().string() + "/"; }

// Leaves a socket file behind with nobody listening, as a crashed copy does.
void PlantStaleSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

TEST(SingleInstance, MessageWireFormat) {
  const InstanceMessage show{0x5350, 0x4F50454E, 0};
  const auto bytes = EncodeInstanceMessage(show);
  const std::array<std::uint8_t, 12> expected = {0x50, 0x53, 0, 0, 0x4E, 0x45, 0x50, 0x4F, 0, 0, 0, 0};
  EXPECT_EQ(bytes, expected);
  const auto back = DecodeInstanceMessage(bytes);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->message, 0x5350u);
  EXPECT_EQ(back->guard, 0x4F50454Eu);
  EXPECT_EQ(back->parameter, 0u);
  EXPECT_EQ(DecodeInstanceMessage(Bytes(bytes).first(11)), std::nullopt);
}

TEST(SingleInstance, SecondClaimSeesTheFirstAndReleaseFreesIt) {
  TempDir dir;
  SingleInstance first;
  ASSERT_EQ(first.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  EXPECT_TRUE(first.Listening());
  SingleInstance second;
  EXPECT_EQ(second.Acquire(FolderOf(dir)), SingleInstance::Claim::kHeldByOther);
  EXPECT_FALSE(second.Listening());
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(dir / kInstanceSocketName));
  EXPECT_EQ(second.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
}

TEST(SingleInstance, MessageIsHandledBeforeTheAnswer) {
  TempDir dir;
  SingleInstance server;
  ASSERT_EQ(server.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  bool handled = false;
  auto sent = std::async(std::launch::async, [&] {
    return SendToRunningCopy(FolderOf(dir), {0x4D4B, 0x4C4C494B, 7}, 5000);
  });
  std::vector<InstanceMessage> received;
  while (received.empty()) {
    server.ServeOne(
        [&](const InstanceMessage& m) {
          received.push_back(m);
          handled = true;
          return true;
        },
        2000);
  }
  EXPECT_EQ(sent.get(), SendResult::kAnswered);
  EXPECT_TRUE(handled);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, 0x4D4Bu);
  EXPECT_EQ(received[0].guard, 0x4C4C494Bu);
  EXPECT_EQ(received[0].parameter, 7u);
}

// A message that may wait for the user (the exit asks about changes not applied)
// is answered hold on first; its sender then waits past its answer time-out for
// the real answer, however long the user takes. Other messages keep the time-out.
TEST(SingleInstance, AHeldOnSenderWaitsPastItsTimeOutForTheAnswer) {
  constexpr int kAnswerTimeoutMs = 200;
  const struct {
    const char* name;
    bool mayWait;
    SendResult expected;
  } cases[] = {{"held on", true, SendResult::kAnswered}, {"not held on", false, SendResult::kNoAnswer}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    SingleInstance server;
    ASSERT_EQ(server.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
    auto sent = std::async(std::launch::async, [&] {
      return SendToRunningCopy(FolderOf(dir), {0x4D4B, 0x4C4C494B, 0}, kAnswerTimeoutMs);
    });
    bool handled = false;
    while (!handled) {
      server.ServeOne(
          [&](const InstanceMessage&) {
            // The user reads the question for three time-outs before answering.
            std::this_thread::sleep_for(std::chrono::milliseconds(3 * kAnswerTimeoutMs));
            return handled = true;
          },
          2000, [&](const InstanceMessage&) { return c.mayWait; });
    }
    EXPECT_EQ(sent.get(), c.expected);
  }
}

TEST(SingleInstance, NobodyListening) {
  TempDir dir;
  EXPECT_EQ(SendToRunningCopy(FolderOf(dir), {1, 2, 3}, 1000), SendResult::kNoRunningCopy);
  // A socket file left by a crashed copy is no running copy, and the next copy
  // takes its place.
  PlantStaleSocket((dir / kInstanceSocketName).string());
  EXPECT_EQ(SendToRunningCopy(FolderOf(dir), {1, 2, 3}, 1000), SendResult::kNoRunningCopy);
  SingleInstance next;
  EXPECT_EQ(next.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  EXPECT_TRUE(next.Listening());
}

TEST(SingleInstance, ConnectedButUnansweredTimesOut) {
  TempDir dir;
  SingleInstance server;
  ASSERT_EQ(server.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  // The server never serves: the sender gives up after its time-out.
  EXPECT_EQ(SendToRunningCopy(FolderOf(dir), {1, 2, 3}, 200), SendResult::kNoAnswer);
}

TEST(SingleInstance, ShortMessageGetsNoAnswerAndNoHandler) {
  TempDir dir;
  SingleInstance server;
  ASSERT_EQ(server.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, (dir / kInstanceSocketName).c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ASSERT_EQ(::send(fd, "\x50\x53\x00", 3, 0), 3);
  ::shutdown(fd, SHUT_WR);
  bool called = false;
  server.ServeOne([&](const InstanceMessage&) { return called = true; }, 500);
  EXPECT_FALSE(called);
  char buf[4];
  EXPECT_EQ(::recv(fd, buf, sizeof buf, 0), 0);  // closed without an answer
  ::close(fd);
}

// Both ends refuse a peer of another user. Needs root to run a peer as "nobody".
TEST(SingleInstance, PeerOfAnotherUserIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
  TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  const uid_t nobody = 65534;

  // A client of another user: the server drops it without handling or answering.
  SingleInstance server;
  ASSERT_EQ(server.Acquire(FolderOf(dir)), SingleInstance::Claim::kFirst);
  ::chmod((dir / kInstanceSocketName).c_str(), 0777);
  const pid_t client = ::fork();
  if (client == 0) {
    if (::setuid(nobody) != 0) ::_exit(3);
    // Our own client would refuse the root listener first, so speak the wire directly.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (dir / kInstanceSocketName).c_str(), sizeof addr.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
    const auto frame = EncodeInstanceMessage({0x5350, 0x4F50454E, 0});
    if (::send(fd, frame.data(), frame.size(), 0) != 12) ::_exit(5);
    char answer[4];
    ::_exit(::recv(fd, answer, sizeof answer, 0) <= 0 ? 0 : 1);  // dropped, no answer
  }
  bool called = false;
  for (int i = 0; i < 50 && !called; ++i) {
    server.ServeOne([&](const InstanceMessage&) { return called = true; }, 500);
    ::usleep(20000);
  }
  int status = 0;
  ::waitpid(client, &status, 0);
  EXPECT_FALSE(called);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  server.Release();

  // A listener of another user is not our running copy.
  std::filesystem::remove(dir / kInstanceLockName);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t other = ::fork();
  if (other == 0) {
    if (::setuid(nobody) != 0) ::_exit(3);
    SingleInstance theirs;
    if (theirs.Acquire(FolderOf(dir)) != SingleInstance::Claim::kFirst) ::_exit(4);
    char c = 1;
    if (::write(ready[1], &c, 1) != 1) ::_exit(5);
    for (;;) theirs.ServeOne([](const InstanceMessage&) { return true; }, 500), ::usleep(10000);
  }
  ::close(ready[1]);
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(SendToRunningCopy(FolderOf(dir), {0x5350, 0x4F50454E, 0}, 1000),
            SendResult::kNoRunningCopy);
  ::kill(other, SIGKILL);
  ::waitpid(other, &status, 0);
  ::close(ready[0]);
}

// Points XDG_RUNTIME_DIR elsewhere for one test and puts it back.
class RuntimeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* v = std::getenv("XDG_RUNTIME_DIR");
    saved_ = v ? v : "";
  }
  void TearDown() override { ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1); }

 private:
  std::string saved_;
};

TEST_F(RuntimeFolder, PrivateAndUnderXdgRuntimeDir) {
  TempDir dir;
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  const auto folder = PrivateRuntimeFolder();
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(*folder, dir.path().string() + "/tarvolin/");
  struct stat st {};
  ASSERT_EQ(::stat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A wider mode of our own folder is narrowed again.
  ::chmod(folder->c_str(), 0755);
  ASSERT_TRUE(PrivateRuntimeFolder().has_value());
  ASSERT_EQ(::stat(folder->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RuntimeFolder, SymbolicLinkIsRefused) {
  TempDir dir;
  TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), dir / "tarvolin");
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  EXPECT_EQ(PrivateRuntimeFolder(), std::nullopt);
}

}  // namespace
}  // namespace tarvolin
