// The fault matrix: tarvolinctl, the real program, runs a key change (read-back
// of the keyboard into the profile file, then apply), an import and a lighting
// edit against a virtual keyboard this test serves on a socket, while the keyboard
// injects one fault at a frame sampled across the command's whole exchange.
// Whatever the fault and the frame:
//   - the program ends, within a bound, with 0 or 1, and 0 only when the keyboard
//     and the profile file hold the new state;
//   - the profile file decodes and equals the old or the new document;
//   - the keyboard, plugged in again when the fault unplugged it, answers a fresh
//     connection and holds the old or the new contents; a change that spans many
//     frames may be cut in the middle (the firmware writes each frame as it comes),
//     and then the program must say that it did not all reach the keyboard, keep
//     the new document in the profile file, and 'apply' must complete it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/device/connection.h"
#include "core/device/device_link.h"
#include "core/device/protocol.h"
#include "core/document/document_file.h"
#include "core/document/profile_path.h"
#include "device/recording_events.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "vkbd/emulate_backend.h"
#include "vkbd/fault_plan.h"
#include "vkbd/state_file.h"
#include "vkbd/vkbd_server.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far beyond any command's attempts and deadlines, even in a sanitizer build: a
// program still running then waits on something without a bound.
constexpr int kChildWaitMs = 90000;

int Stride() {
  if (const char* text = std::getenv("TARVOLIN_FAULT_STRIDE")) {
    const int n = std::atoi(text);
    if (n >= 1) return n;
  }
  return TARVOLIN_FAULT_STRIDE_DEFAULT;
}

struct FaultKind {
  const char* name;
  vkbd::FaultSpec spec;  // frame filled in per case
  bool recoverable;      // the link's retries absorb it: the command must succeed
};

vkbd::FaultSpec Spec(vkbd::FaultSpec::Kind kind, std::uint32_t ms = 0, std::uint8_t status = 0,
                     std::uint32_t count = 1) {
  vkbd::FaultSpec s;
  s.kind = kind;
  s.ms = ms;
  s.status = status;
  s.count = count;
  return s;
}

using K = vkbd::FaultSpec::Kind;
const FaultKind kFaultKinds[] = {
    {"Unplug", Spec(K::Unplug), false},
    {"StatusFE", Spec(K::Status, 0, kReplyStatusFE), false},
    {"StatusFF", Spec(K::Status, 0, kReplyStatusFF), false},
    {"OneFrameLost", Spec(K::NoReply), true},
    {"EveryAttemptLost", Spec(K::NoReply, 0, 0, kExchangeAttempts), false},
    {"StallPastTheWriteDeadline", Spec(K::Stall, kWriteTimeoutMs + 200), false},
    {"LatePastTheReadDeadline", Spec(K::Late, kReadTimeoutMs + 100), true},
};

struct Command {
  const char* name;
  std::function<std::vector<std::string>(const fs::path& dir)> args;
  bool manyFrames;  // its change spans several frames of the keyboard's memory
};

const Command kCommands[] = {
    {"KeyChange", [](const fs::path&) { return std::vector<std::string>{"key", "set", "A", "key:Q"}; }, false},
    {"Import", [](const fs::path& dir) { return std::vector<std::string>{"import", (dir / "other.tvl").string()}; },
     true},
    {"LightEdit", [](const fs::path&) { return std::vector<std::string>{"light", "colour", "a", "123456"}; }, false},
};

bool Decodes(const std::string& bytes) {
  Document doc;
  return DecodeDocument(Bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), doc) == 1;
}

std::string ProfileBytes() {
  std::error_code ec;
  return fs::exists(ProfilePath(), ec) ? ReadFile(ProfilePath()) : std::string();
}

void RemoveBackups() {
  const fs::path folder = fs::path(ProfilePath()).parent_path();
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    if (entry.path().filename().string().find(".backup-") != std::string::npos) fs::remove(entry.path(), ec);
  }
}

struct Outcome {
  std::optional<int> exit;  // nothing: still running at the bound
  std::string out, err;
  std::uint64_t frames = 0;
  bool answersAfterwards = false;
  vkbd::FirmwareMemory memory;
  std::string profile;
};

void PrintTo(const Command& c, std::ostream* os) { *os << c.name; }
void PrintTo(const FaultKind& k, std::ostream* os) { *os << k.name; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

class FaultRig : public ::testing::Test {
 protected:
  // The old state: a keyboard with a macro and assignments on two profiles, its
  // profile file, and a configuration file that differs from it in the macro
  // area and in pages 0 and 2; made by the program on an emulated keyboard.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string device = "emulate:" + (*dir_ / "setup.state").string();
    const auto ctl = [&](std::vector<std::string> args) {
      args.insert(args.begin(), {(BinDir() / "tarvolinctl").string(), "--device", device});
      const ChildResult r = RunProgram(args);
      ASSERT_EQ(r.exit, 0) << args[3] << ": " << r.err;
    };
    ctl(Words("macro add One --actions 'O:down:0,O:up:30'"));
    ctl(Words("key set --profile 1 G1 macro:1"));
    ctl(Words("key set B key:C"));
    ctl(Words("light colour a 00ff00"));
    const auto memory = vkbd::LoadStateFile((*dir_ / "setup.state").string(), nullptr);
    ASSERT_TRUE(memory);
    oldMemory_ = new vkbd::FirmwareMemory(*memory);
    oldProfile_ = new std::string(ProfileBytes());
    ctl(Words("macro add Two --actions 'T:down:0,T:up:40,W:down:5,W:up:5'"));
    ctl(Words("key set --profile 2 A macro:2"));
    ctl(Words("key set --profile 0 C key:D"));
    ctl({"read-back", (*dir_ / "other.tvl").string()});
  }
  void SetUp() override { ASSERT_TRUE(oldMemory_ && oldProfile_) << "the old state could not be made"; }
  static void TearDownTestSuite() {
    delete oldProfile_;
    delete oldMemory_;
    delete dir_;
  }

  // One run of the command from the old state, with `fault` armed from its first
  // frame on, on a keyboard of its own (a stall or a late reply of one run never
  // reaches into the next).
  Outcome Run(const Command& command, const std::optional<vkbd::FaultSpec>& fault) {
    return Run(command.args(dir_->path()), *oldMemory_, *oldProfile_, fault);
  }
  Outcome Run(const std::vector<std::string>& args, const vkbd::FirmwareMemory& memory, const std::string& profile,
              const std::optional<vkbd::FaultSpec>& fault) {
    Outcome o;
    auto keyboard = std::make_shared<vkbd::VirtualKeyboard>(memory);
    vkbd::VkbdServer server(keyboard);
    const std::string socket = (*dir_ / "kb.sock").string();
    std::string error;
    EXPECT_TRUE(server.Start(socket, &error)) << error;
    WriteFile(ProfilePath(), profile);
    RemoveBackups();
    if (fault) keyboard->AddFault(*fault);

    std::vector<std::string> argv = {(BinDir() / "tarvolinctl").string(), "--device", "vkbd:" + socket};
    argv.insert(argv.end(), args.begin(), args.end());
    {
      BackgroundChild child(argv, *dir_ / "out.txt", *dir_ / "err.txt");
      o.exit = child.Wait(kChildWaitMs);
    }  // a hung child is killed here
    o.out = ReadFile(*dir_ / "out.txt");
    o.err = ReadFile(*dir_ / "err.txt");
    o.frames = keyboard->FramesReceived();
    keyboard->ClearFaults();
    if (!keyboard->Present()) keyboard->Plug();
    server.Stop();

    // A fresh connection of our own: the keyboard is neither gone nor stuck.
    DeviceLink link(vkbd::MakeEmulateBackend(keyboard));
    RecordingEvents events;
    o.answersAfterwards = ConnectOnce(link, events, &error) && DevTest(link) == DEV_OK;
    o.memory = keyboard->Model().Snapshot();
    o.profile = ProfileBytes();
    return o;
  }

  static TempDir* dir_;
  static vkbd::FirmwareMemory* oldMemory_;
  static std::string* oldProfile_;
};

TempDir* FaultRig::dir_ = nullptr;
vkbd::FirmwareMemory* FaultRig::oldMemory_ = nullptr;
std::string* FaultRig::oldProfile_ = nullptr;

// The key maps are decoded and built relative to the keyboard's own factory key
// map: a command that could not read it (a refused chunk in the connection pass)
// stops before it reads or writes anything else.
TEST_F(FaultRig, AnUnreadableFactoryKeyMapStopsKeyMapCommandsBeforeAnyChange) {
  vkbd::FaultSpec refused = Spec(K::Status, 0, kReplyStatusFE);
  refused.frame = 2;  // the second chunk of the factory page, the connection's first read
  for (const Command& command : {kCommands[0], kCommands[1]}) {
    SCOPED_TRACE(command.name);
    const Outcome o = Run(command, refused);
    EXPECT_EQ(o.exit, 1) << o.out;
    EXPECT_TRUE(Contains(o.err, "could not read the keyboard's factory key map")) << o.err;
    EXPECT_TRUE(o.memory == *oldMemory_);
    EXPECT_EQ(o.profile, *oldProfile_);
  }
  const Outcome readBack = Run({"read-back", (dir_->path() / "back.tvl").string()}, *oldMemory_, *oldProfile_, refused);
  EXPECT_EQ(readBack.exit, 1);
  EXPECT_FALSE(fs::exists(dir_->path() / "back.tvl"));
}

class FaultMatrix : public FaultRig, public ::testing::WithParamInterface<std::tuple<Command, FaultKind>> {};

TEST_P(FaultMatrix, EndsHonestlyWithOldOrNewState) {
  const auto& [command, kind] = GetParam();
  const auto started = Clock::now();

  const Outcome clean = Run(command, std::nullopt);
  ASSERT_EQ(clean.exit, 0) << clean.err;
  ASSERT_TRUE(clean.answersAfterwards);
  const vkbd::FirmwareMemory& newMemory = clean.memory;
  const std::string& newProfile = clean.profile;
  ASSERT_FALSE(newMemory == *oldMemory_) << "the command changes nothing on the keyboard";
  ASSERT_TRUE(Decodes(newProfile));
  const std::uint64_t frames = clean.frames;

  // Every stride-th frame, shifted per kind so that the kinds together cover
  // every frame; the first and the last always.
  const int stride = Stride();
  int kindIndex = 0;
  while (std::string(kFaultKinds[kindIndex].name) != kind.name) ++kindIndex;
  const int shift = kindIndex % stride;
  std::vector<std::uint32_t> hit;
  for (std::uint32_t n = 1; n <= frames; ++n) {
    if (n == 1 || n == frames || (static_cast<int>(n) + shift) % stride == 0) hit.push_back(n);
  }

  int succeeded = 0, failed = 0, cut = 0;
  std::optional<Outcome> firstCut;
  for (const std::uint32_t n : hit) {
    SCOPED_TRACE(std::string(kind.name) + " at frame " + std::to_string(n) + " of " + std::to_string(frames));
    vkbd::FaultSpec spec = kind.spec;
    spec.frame = n;
    const Outcome o = Run(command, spec);

    ASSERT_TRUE(o.exit.has_value()) << "tarvolinctl still ran after " << kChildWaitMs << " ms";
    ASSERT_TRUE(*o.exit == 0 || *o.exit == 1) << "exit " << *o.exit << "\n" << o.err;
    EXPECT_TRUE(o.answersAfterwards) << "the keyboard no longer answers a fresh connection";

    EXPECT_TRUE(Decodes(o.profile)) << "the profile file does not decode";
    const bool profileOld = o.profile == *oldProfile_;
    const bool profileNew = o.profile == newProfile;
    EXPECT_TRUE(profileOld || profileNew) << "the profile file is neither the old nor the new document";
    const bool keyboardOld = o.memory == *oldMemory_;
    const bool keyboardNew = o.memory == newMemory;

    if (*o.exit == 0) {
      ++succeeded;
      EXPECT_TRUE(keyboardNew && profileNew) << "success reported, but the change did not all happen\n" << o.out;
      continue;
    }
    ++failed;
    EXPECT_FALSE(kind.recoverable) << "the link's retries should absorb this fault\n" << o.err;
    EXPECT_TRUE(Contains(o.err, "tarvolinctl: ")) << "a failure without a message\n" << o.err;
    if (Contains(o.err, "nothing was changed")) {
      EXPECT_TRUE(keyboardOld && profileOld) << "'nothing was changed', but something was\n" << o.err;
    }
    if (Contains(o.err, "kept in the profile file") || Contains(o.err, "sends the profile file again")) {
      EXPECT_TRUE(profileNew) << "the message points at the profile file, which lacks the change\n" << o.err;
    }
    if (keyboardOld || keyboardNew) continue;
    // Cut in the middle of the upload.
    if (++cut == 1) firstCut = o;
    ASSERT_TRUE(command.manyFrames) << "a change of one frame left the keyboard neither old nor new\n" << o.err;
    EXPECT_TRUE(profileNew) << o.err;
    EXPECT_TRUE(Contains(o.err, "did not all reach the keyboard")) << o.err;
  }
  // 'apply', as the message says, completes a cut upload from the profile file.
  if (firstCut) {
    const Outcome again = Run({"apply"}, firstCut->memory, firstCut->profile, std::nullopt);
    EXPECT_EQ(again.exit, 0) << again.err;
    EXPECT_TRUE(again.memory == newMemory) << "'apply' did not complete the cut upload";
  }
  const auto seconds = std::chrono::duration<double>(Clock::now() - started).count();
  std::cout << command.name << " / " << kind.name << ": " << frames << " frames, " << hit.size()
            << " faulted runs (stride " << stride << "): " << succeeded << " succeeded, " << failed << " failed ("
            << cut << " cut mid-upload), " << seconds << " s\n";
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Command, FaultKind>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultMatrix,
                         ::testing::Combine(::testing::ValuesIn(kCommands), ::testing::ValuesIn(kFaultKinds)),
                         CaseName);

}  // namespace
}  // namespace tarvolin::test
