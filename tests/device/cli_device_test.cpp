// tarvolinctl's device commands run as the user runs them: the built program as a
// child process against an emulated keyboard in a state file, or against
// tarvolin-vkbd serving one on a socket.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace tarvolin::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Keeps a path together as one word when Run splits its argument string. Nothing is escaped, so
// the text must hold no single quote itself.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Each command is a process of its own, so what one command leaves for the next in a test has to
// pass through the state file in `dir`. Tests that need a keyboard that stays alive start a server
// instead.
class CliDeviceTest : public ::testing::Test {
 protected:
  std::string Device() const { return "emulate:" + (dir / "kbd.state").string(); }

  // The program's path is put in front only after the split, so a build folder with a space in its
  // name stays one argument.
  ChildResult Run(const std::string& program, const std::string& args) {
    std::vector<std::string> argv = Words(args);
    argv.insert(argv.begin(), (BinDir() / program).string());
    return RunProgram(argv);
  }
  ChildResult Ctl(const std::string& args) { return Run("tarvolinctl", "--device " + Quote(Device()) + " " + args); }

  TempDir dir;
};

// A child process that this test stops with a signal; stdout to `output`,
// stderr beside it.
class Child : public BackgroundChild {
 public:
  // Output goes to files rather than a pipe, so a test can read what has been written so far while
  // the child still runs.
  Child(const std::vector<std::string>& argv, const fs::path& output)
      : BackgroundChild(argv, output, output.string() + ".err") {}
  // Exit status after SIGINT.
  int Interrupt() {
    Signal(SIGINT);
    return Wait();
  }
};

// Polls until the condition holds or the time is up. The condition is tested before the clock, so
// one that already holds returns true without a sleep. A call in progress is not cut short, so a
// slow condition can run past the timeout.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Moves on by one character after each hit, so overlapping matches count too: "aa" is found twice
// in "aaa".
std::size_t CountOf(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1)) ++n;
  return n;
}

TEST_F(CliDeviceTest, InfoAsJson) {
  const ChildResult r = Ctl("info --json");
  ASSERT_EQ(r.exit, 0) << r.err;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["activeProfile"], 0);
  // 0x3F * 128 is 8064 bytes, the same capacity the monitor test below expects in decimal.
  EXPECT_EQ(j["macroCapacityBytes"], 0x3F * 128);
  ASSERT_EQ(j["effects"].size(), 29u);
  EXPECT_EQ(j["effects"][0], 1);
  EXPECT_EQ(j["effects"][28], 254);
}

TEST_F(CliDeviceTest, ProfileSetReadsBackAndReachesTheKeyboard) {
  ASSERT_EQ(Ctl("profile 2").exit, 0);
  // This is a second process, so the 2 it prints cannot come from anything the first one kept in
  // memory.
  const ChildResult get = Ctl("profile");
  ASSERT_EQ(get.exit, 0) << get.err;
  EXPECT_EQ(get.out, "2\n");
  // The state file, read by the virtual keyboard's own tool, has byte 10 = 2.
  const ChildResult dump = Run("tarvolin-vkbd", "dump --state " + Quote((dir / "kbd.state").string()) + " info");
  ASSERT_EQ(dump.exit, 0) << dump.err;
  // The dump has two hex digits to a byte, so byte 10 starts at character 20.
  EXPECT_EQ(dump.out.substr(20, 2), "02");
  const ChildResult info = Ctl("read info");
  EXPECT_EQ(info.out, dump.out);
}

TEST_F(CliDeviceTest, UsageErrorsExitTwoAndChangeNothing) {
  // Profile 1 is not what a new state file starts with, so a bad command that fell back to profile
  // 0 would show in the comparison at the end.
  ASSERT_EQ(Ctl("profile 1").exit, 0);
  const std::string before = Ctl("read info").out;
  // Covers numbers just out of range, text that is no number, a missing page number, an argument
  // too many, an unknown area and no area at all.
  for (const char* args : {"profile 3", "profile -1", "profile x", "read page", "read page 3",
                           "read info 1", "read bogus", "read"}) {
    const ChildResult r = Ctl(args);
    EXPECT_EQ(r.exit, 2) << args;
    EXPECT_FALSE(r.err.empty()) << args;
  }
  EXPECT_EQ(Ctl("read info").out, before);
}

TEST_F(CliDeviceTest, ReadsMatchTheKeyboardsMemory) {
  const std::string state = Quote((dir / "kbd.state").string());
  for (const char* area : {"default-page", "macro-area", "info"}) {
    const ChildResult got = Ctl(std::string("read ") + area);
    ASSERT_EQ(got.exit, 0) << area << got.err;
    // The dump reads the state file without going through tarvolinctl, which makes it an
    // independent witness for the bytes.
    const ChildResult dump = Run("tarvolin-vkbd", "dump --state " + state + " " + area);
    EXPECT_EQ(got.out, dump.out) << area;
  }
  // 8064 bytes at two digits each make 16128 characters, and the newline makes 16129.
  EXPECT_EQ(Ctl("read macro-area").out.size(), 2u * 0x3F * 128 + 1);
  const ChildResult page = Ctl("read page 1");
  ASSERT_EQ(page.exit, 0);
  EXPECT_EQ(page.out, Run("tarvolin-vkbd", "dump --state " + state + " page 1").out);
  // 1024 digits are the 512 bytes of one page.
  EXPECT_TRUE(std::regex_match(page.out, std::regex("[0-9a-f]{1024}\n")));
}

TEST_F(CliDeviceTest, NoKeyboardIsAClearFailure) {
  // No server listens on this path. The command line itself is correct, so the exit status is 1
  // and not the 2 of a usage error.
  const ChildResult r = Run("tarvolinctl", "--device " + Quote("vkbd:" + (dir / "nothing.sock").string()) + " info");
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no keyboard"), std::string::npos) << r.err;
  EXPECT_TRUE(r.out.empty());
  const ChildResult bad = Run("tarvolinctl", "--device nosuchkind:x info");
  EXPECT_EQ(bad.exit, 1);
  EXPECT_FALSE(bad.err.empty());
}

TEST_F(CliDeviceTest, TraceHasEveryReportOfTheRun) {
  const auto trace = dir / "trace.txt";
  const ChildResult r = Ctl("--trace " + Quote(trace.string()) + " read info");
  ASSERT_EQ(r.exit, 0) << r.err;
  std::istringstream lines(ReadFile(trace));
  std::vector<std::string> all;
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  // Connection: ten default-page frames and the information block; then the read.
  ASSERT_EQ(all.size(), 24u);
  // 128 digits are one 64-byte report. Each is logged whole.
  const std::regex form("(OUT|IN) [0-9a-f]{128}");
  for (std::size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(std::regex_match(all[i], form)) << all[i];
    // Searching backwards from position 0 can only match at the start of the line. Requests and
    // answers alternate, so even lines are OUT and odd ones IN.
    EXPECT_EQ(all[i].rfind(i % 2 == 0 ? "OUT " : "IN ", 0), 0u) << i;
  }
  EXPECT_EQ(all[0].substr(0, 20), "OUT 0447000f38000000");
  EXPECT_EQ(all[22].substr(0, 20), "OUT 0433000330000000");
}

TEST_F(CliDeviceTest, BootSwitchesToTheBootLoader) {
  const ChildResult r = Ctl("boot --yes");
  EXPECT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("boot loader"), std::string::npos);
  EXPECT_NE(r.out.find("unplugging the keyboard and plugging it in again"), std::string::npos) << r.out;
}

TEST_F(CliDeviceTest, BootWantsConfirmation) {
  // The trace file serves as the evidence here: the test takes its absence to mean that no
  // connection was made.
  const std::string trace = (dir / "trace.txt").string();
  const ChildResult r = Ctl("--trace " + Quote(trace) + " boot");
  EXPECT_EQ(r.exit, 2);
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("plugging it in again"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(trace));  // the keyboard was never opened
}

// A keyboard in its boot loader answers nothing until it is unplugged and plugged
// in again, whether each tarvolinctl run loads it from its state file or one
// server keeps it. Then it answers again with its memory unchanged.
TEST_F(CliDeviceTest, BootLoaderIsSilentOnEveryBackendUntilReplugged) {
  // The server has a state file of its own, s.state, so the two backends share no memory and
  // neither can hide a failure of the other.
  const std::string socket = (dir / "kbd.sock").string();
  Child server({(BinDir() / "tarvolin-vkbd").string(), "serve", "--state", (dir / "s.state").string(),
                "--socket", socket},
               dir / "server.txt");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }));
  const std::string ctl = "ctl --socket " + Quote(socket) + " ";
  // The device and the way to replug it differ between backends. The steps in the loop are the
  // same for both.
  struct Backend {
    std::string device;
    std::function<void()> replug;
  };
  const Backend backends[] = {
      {Device(),
       [&] {
         const ChildResult r = Run("tarvolin-vkbd", "replug --state " + Quote((dir / "kbd.state").string()));
         EXPECT_EQ(r.exit, 0) << r.err;
         EXPECT_NE(r.out.find("left its boot loader"), std::string::npos) << r.out;
       }},
      {"vkbd:" + socket,
       [&] {
         // Replugging goes through the running server in two steps, since it holds the keyboard
         // for as long as it runs.
         EXPECT_EQ(Run("tarvolin-vkbd", ctl + "unplug").exit, 0);
         EXPECT_EQ(Run("tarvolin-vkbd", ctl + "plug").exit, 0);
       }},
  };
  for (const Backend& b : backends) {
    SCOPED_TRACE(b.device);
    const auto run = [&](const std::string& args) {
      return Run("tarvolinctl", "--device " + Quote(b.device) + " " + args);
    };
    // Set before the boot so that the last check can tell kept memory from a fresh keyboard, which
    // would answer 0.
    ASSERT_EQ(run("profile 1").exit, 0);
    const ChildResult boot = run("boot --yes");
    ASSERT_EQ(boot.exit, 0) << boot.err;
    for (const char* args : {"info", "profile", "light show", "key show A"}) {
      const ChildResult r = run(args);
      // A silent keyboard is a failure of the device, so it exits with 1 and must print nothing
      // that could pass for a result.
      EXPECT_EQ(r.exit, 1) << args;
      EXPECT_NE(r.err.find("did not answer"), std::string::npos) << args << ": " << r.err;
      EXPECT_TRUE(r.out.empty()) << args << ": " << r.out;
    }
    b.replug();
    const ChildResult after = run("profile");
    EXPECT_EQ(after.exit, 0) << after.err;
    EXPECT_EQ(after.out, "1\n");
  }
}

// A key change never judges the key against the built-in copy of the factory map
// when the keyboard's own could not be read: that copy lacks the G keys.
TEST_F(CliDeviceTest, KeySetWithoutTheKeyboardsFactoryMapChangesNothing) {
  const std::string socket = (dir / "kbd.sock").string();
  Child server({(BinDir() / "tarvolin-vkbd").string(), "serve", "--state", (dir / "s.state").string(),
                "--socket", socket},
               dir / "server.txt");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }));
  const std::string device = "--device " + Quote("vkbd:" + socket) + " ";
  // The first frame of the run, the factory page's first, is refused.
  ASSERT_EQ(Run("tarvolin-vkbd", "ctl --socket " + Quote(socket) + " fault status:ff@1").exit, 0);
  // The same command is run again at the end of the test without the fault, which shows that only
  // the unread map made it fail.
  const ChildResult refused = Run("tarvolinctl", device + "key set --profile 0 G1 key:Z");
  EXPECT_EQ(refused.exit, 1) << refused.err;
  EXPECT_NE(refused.err.find("could not read the keyboard's factory key map"), std::string::npos) << refused.err;
  // Calling G1 unknown would mean that the key had been judged against the built-in map after all.
  EXPECT_EQ(refused.err.find("no key of this keyboard"), std::string::npos) << refused.err;
  const ChildResult unchanged = Run("tarvolinctl", device + "key show --profile 0 G1 --json");
  ASSERT_EQ(unchanged.exit, 0) << unchanged.err;
  // Type 0 is what G1 has before any change, so the refused command wrote nothing. This run also
  // reads normally, so the fault was used up by the first one.
  EXPECT_EQ(nlohmann::json::parse(unchanged.out)["keys"][0]["type"], 0);
  // With the map read, G1 is a key of this keyboard.
  const ChildResult set = Run("tarvolinctl", device + "key set --profile 0 G1 key:Z");
  EXPECT_EQ(set.exit, 0) << set.err;
}

// A state file that is no keyboard's is named with what is wrong with it, as
// tarvolin-vkbd dump names it, and is left as it was.
TEST_F(CliDeviceTest, BadStateFileSaysWhatIsWrong) {
  const fs::path bad = dir / "bad.state";
  WriteFile(bad, "this is no keyboard");
  // First shows that the virtual keyboard's own tool refuses the file, so the wording expected
  // from tarvolinctl below has something to match.
  const ChildResult dump = Run("tarvolin-vkbd", "dump --state " + Quote(bad.string()) + " info");
  ASSERT_EQ(dump.exit, 1);
  ASSERT_NE(dump.err.find("not a virtual keyboard state file"), std::string::npos) << dump.err;
  struct Case {
    std::string device;
    std::string says;
  };
  const Case cases[] = {
      {"emulate:" + bad.string(), "not a virtual keyboard state file (wrong size)"},
      {"emulate:", "needs the path of a state file"},
      {"hidraw:/etc/passwd", "not a hidraw device node"},
      {"nosuchkind:x", "unknown device"},
  };
  for (const Case& c : cases) {
    const ChildResult r = Run("tarvolinctl", "--device " + Quote(c.device) + " info");
    EXPECT_EQ(r.exit, 1) << c.device;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.device << ": " << r.err;
    // The message must also repeat the device as it was given, so the user can see which argument
    // is meant.
    EXPECT_NE(r.err.find(c.device), std::string::npos) << c.device << ": " << r.err;
  }
  // Four failed runs later the text is still there: opening a bad file must not replace it with a
  // new keyboard.
  EXPECT_EQ(ReadFile(bad), "this is no keyboard");
}

TEST_F(CliDeviceTest, MonitorFollowsPlugAndConsumerUsagesUntilInterrupted) {
  const std::string socket = (dir / "kbd.sock").string();
  Child server({(BinDir() / "tarvolin-vkbd").string(), "serve", "--state", (dir / "s.state").string(),
                "--socket", socket},
               dir / "server.txt");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(socket); }));
  const auto out = dir / "monitor.txt";
  Child monitor({(BinDir() / "tarvolinctl").string(), "--device", "vkbd:" + socket, "monitor"}, out);
  const std::string ctl = "ctl --socket " + Quote(socket) + " ";
  // The search text includes "vkbd:" because "connected" alone is also found inside
  // "disconnected".
  ASSERT_TRUE(WaitFor([&] { return CountOf(ReadFile(out), "connected vkbd:") == 1; }));
  // The listener opens its collection on its own schedule: repeat until it hears.
  ASSERT_TRUE(WaitFor([&] {
    // Several usages may be sent before one is heard, and more than one may be printed, hence at
    // least one and not exactly one.
    Run("tarvolin-vkbd", ctl + "consumer 0x0401");
    return CountOf(ReadFile(out), "consumer 0x0401") >= 1;
  }));
  ASSERT_EQ(Run("tarvolin-vkbd", ctl + "unplug").exit, 0);
  // Each change is awaited in the output before the next is made, so an unplug and a plug cannot
  // merge into one that the monitor misses.
  ASSERT_TRUE(WaitFor([&] { return CountOf(ReadFile(out), "disconnected") == 1; }));
  ASSERT_EQ(Run("tarvolin-vkbd", ctl + "plug").exit, 0);
  ASSERT_TRUE(WaitFor([&] { return CountOf(ReadFile(out), "connected vkbd:") == 2; }));
  // Interrupting is the normal way to end the monitor, so it must exit with 0. Only after that is
  // the file read for the last time, when nothing more can be added.
  EXPECT_EQ(monitor.Interrupt(), 0);
  const std::string text = ReadFile(out);
  // Both texts were seen by the waits above, so neither search can come back empty and the
  // comparison is purely one of order.
  EXPECT_LT(text.find("consumer 0x0401"), text.find("disconnected")) << text;
  EXPECT_NE(text.find("profile 0 macro-capacity 8064"), std::string::npos) << text;
}

}  // namespace
}  // namespace tarvolin::test
