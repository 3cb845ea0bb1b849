// tarvolinctl light, run as a child process against an emulated keyboard whose
// memory lives in a state file: each command's effect on the keyboard, and usage
// errors that send nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/lighting/light_record.h"
#include "core/platform/private_profile.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "vkbd/state_file.h"

namespace tarvolin {
namespace {

using vkbd::FirmwareMemory;

// Runs the real command-line program once per Run call. Reset writes a keyboard into the state
// file, the child process loads and changes it, and Memory loads the file again to see the result.
// Nothing but that file carries the keyboard from one command to the next, so a test can build up
// a state with several runs. Both files live in a temporary directory belonging to the fixture.
class LightCommand : public ::testing::Test {
 protected:
  void SetUp() override { Reset({1, 2, 5, 254}); }

  // A keyboard offering `effects`, active profile 0, default records, empty banks.
  void Reset(std::vector<std::uint8_t> effects) {
    vkbd::FactoryOptions options;
    options.effects = std::move(effects);
    std::string error;
    auto memory = vkbd::MakeFactoryMemory(options, &error);
    // ASSERT leaves Reset alone, not its caller. A failure during SetUp keeps the test body from
    // starting, but after a failed Reset inside a test the test itself goes on.
    ASSERT_TRUE(memory) << error;
    for (int p = 0; p < kHardwareProfiles; ++p)
      std::copy(DefaultLightRecord().begin(), DefaultLightRecord().end(), memory->params.begin() + RecordOffset(p));
    // With empty banks a painted key is the sole bit set in its byte, so tests can compare whole
    // bytes.
    for (auto& bank : memory->banks) bank.fill(0);
    ASSERT_TRUE(vkbd::SaveStateFile(State(), *memory, &error)) << error;
  }

  std::string State() const { return (dir_ / "kb.state").string(); }
  std::string Trace() const { return (dir_ / "trace.txt").string(); }

  // stdout only: stderr is left out.
  test::ChildResult Run(std::vector<std::string> args) {
    // Drops the trace of the previous run. What is found afterwards belongs to this run, and a
    // trace that does not exist means the keyboard was not opened.
    std::filesystem::remove(Trace());
    // The device and trace options go in front of the caller's words, so a test writes just the
    // command, beginning with "light".
    args.insert(args.begin(), {(test::BinDir() / "tarvolinctl").string(), "--device", "emulate:" + State(), "--trace",
                               Trace()});
    test::ChildOptions options;
    // Pins the child's locale, because tests compare its output with fixed words such as "1
    // Static".
    options.set = {{"LANG", "C"}, {"LC_ALL", "C"}};
    return test::RunProgram(args, options);
  }
  // For commands whose arguments hold no blanks. A key name such as "print screen" goes through
  // the vector form to stay one argument.
  test::ChildResult Run(const std::string& args) { return Run(test::Words(args)); }

  // Loads the file afresh on each call, so take it again after a command. A failed load marks the
  // test as failed and gives blank memory, which spares the caller a check for an empty result.
  FirmwareMemory Memory() {
    std::string error;
    auto m = vkbd::LoadStateFile(State(), &error);
    EXPECT_TRUE(m) << error;
    return m ? *m : FirmwareMemory{};
  }

  // Output frames of parameter or bank writes in the trace ("OUT 04 cs cs cmd ...").
  int WriteFrames() {
    if (!std::filesystem::exists(Trace())) return 0;
    int writes = 0;
    std::istringstream lines(test::ReadFile(Trace()));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("OUT ", 0) != 0 || line.size() < 12) continue;
      const std::string cmd = line.substr(10, 2);
      if (cmd == "06" || cmd == "11") ++writes;
    }
    return writes;
  }

  test::TempDir dir_;
};

TEST_F(LightCommand, EditsReachTheKeyboard) {
  struct Case {
    const char* args;
    std::size_t param;  // parameter-area byte checked
    int value;
  };
  // Profile n's record starts at n times 42, so profile 2 brings 84. Speed is stored reversed, as
  // 4 minus the given value: "speed 0" stores 4. Slots count from 1 on the command line and from 0
  // in memory, so "slot 10" stores 9. Colours are stored red first: ff8000 gives 0xFF, then 0x80.
  const Case cases[] = {
      {"light --profile 1 brightness 2", 42 + kRecBrightness, 2},
      {"light speed 0", kRecSpeed, 4},
      {"light speed 4 --profile 2", 84 + kRecSpeed, 0},
      {"light effect 5", kRecEffect, 5},
      {"light effect 254", kRecEffect, 254},
      {"light effect wave", kRecEffect, 5},
      {"light effect Static", kRecEffect, 1},
      {"light slot 10", kRecUserSlot, 9},
      {"light colour c ff8000", kRecColourC, 0xFF},
      {"light colour c ff8000", kRecColourC + 1, 0x80},
      {"light colour e 0000ff", kRecColourE + 2, 0xFF},
      {"light multicolour", kRecVariant, 1},
      {"light multicolour e", kRecColourEMulti, 1},
      {"light trigger 1", kRecTrigger, 1},
      {"light preset 3", kRecPresetColour, 3},
      {"light tool erase", kRecTool, 1},
      {"light report-rate 2", kRecReportRate, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    // Each row starts from the default records, so an earlier row cannot supply the expected
    // value.
    Reset({1, 2, 5, 254});
    const test::ChildResult run = Run(c.args);
    ASSERT_EQ(run.exit, 0);
    EXPECT_EQ(Memory().params[c.param], c.value);
    // One line says what changed, in the words of the command.
    EXPECT_NE(run.out.find("lighting: "), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
  }
}

TEST_F(LightCommand, ShowGivesTheSpeedAsSetAndEffectsByName) {
  // The keyboard stores 3 for this speed. The output below must turn it back into the 1 the user
  // gave.
  ASSERT_EQ(Run("light speed 1").exit, 0);
  const test::ChildResult show = Run("light show");
  ASSERT_EQ(show.exit, 0);
  EXPECT_NE(show.out.find("speed:          1 ("), std::string::npos) << show.out;
  EXPECT_NE(show.out.find("effect:         1 Static"), std::string::npos) << show.out;
  const test::ChildResult changed = Run("light brightness 2");
  EXPECT_EQ(changed.out, "profile 0 lighting: brightness 2\n");
  EXPECT_EQ(Run("light effect Nonesuch").exit, 2);
}

TEST_F(LightCommand, DirectionNeedsAnEffectWithOne) {
  EXPECT_EQ(Run("light direction first").exit, 1);  // effect 1 has none
  EXPECT_EQ(WriteFrames(), 0);
  ASSERT_EQ(Run("light effect 5").exit, 0);
  ASSERT_EQ(Run("light direction first").exit, 0);
  // The direction shares the variant byte: "first" is stored as 255 and "second" as 0.
  EXPECT_EQ(Memory().params[kRecVariant], 255);
  ASSERT_EQ(Run("light direction second").exit, 0);
  EXPECT_EQ(Memory().params[kRecVariant], 0);
}

TEST_F(LightCommand, PaintAndEraseKeysOfEffect254) {
  // Exit code 1 stands for a well-formed command refused in the keyboard's present state.
  // Malformed commands give 2.
  EXPECT_EQ(Run("light --profile 1 paint Fn").exit, 1);  // effect 254 not selected
  EXPECT_EQ(WriteFrames(), 0);
  ASSERT_EQ(Run("light --profile 1 effect 254").exit, 0);
  ASSERT_EQ(Run("light --profile 1 slot 3").exit, 0);
  ASSERT_EQ(Run("light --profile 1 paint fn").exit, 0);
  // Slot 3 is index 2 and a slot takes 21 bytes, so its map starts at 42. Fn is LED 61: 61 / 8 = 7
  // gives byte 49, and the remainder 5 gives bit 0x20.
  EXPECT_EQ(Memory().banks[1][49], 0x20);
  ASSERT_EQ(Run(std::vector<std::string>{"light", "--profile", "1", "paint", "print screen"}).exit, 0);
  EXPECT_EQ(Memory().banks[1][42 + 112 / 8], 0x01);
  ASSERT_EQ(Run("light --profile 1 erase 0x047").exit, 0);  // keypad 7 shares the LED
  EXPECT_EQ(Memory().banks[1][42 + 112 / 8], 0x00);
  ASSERT_EQ(Run("light --profile 1 all on").exit, 0);
  for (std::size_t i = 42; i < 63; ++i) EXPECT_EQ(Memory().banks[1][i], 0xFF) << i;
  // Byte 63 is the first of slot 4, so this catches a fill that runs past the 21 bytes of slot 3.
  EXPECT_EQ(Memory().banks[1][63], 0x00);
  // The keyboard's tool byte is not what paint and erase use.
  EXPECT_EQ(Memory().params[42 + kRecTool], 0);
}

TEST_F(LightCommand, NoPerKeyCommandsWithout254) {
  Reset({1, 2, 5});
  EXPECT_EQ(Run("light all on").exit, 1);
  EXPECT_EQ(Run("light paint A").exit, 1);
  EXPECT_EQ(Run("light effect 254").exit, 1);
  EXPECT_EQ(WriteFrames(), 0);
  // Unlike the commands above, reset must still succeed on such a keyboard, restoring the record
  // and leaving the key maps alone.
  ASSERT_EQ(Run("light reset").exit, 0);
  const std::string trace = test::ReadFile(Trace());
  EXPECT_EQ(trace.find("OUT 04"), 0u);
  for (std::size_t at = trace.find("OUT "); at != std::string::npos; at = trace.find("OUT ", at + 1)) {
    const std::string cmd = trace.substr(at + 10, 2);
    EXPECT_NE(cmd, "10");  // bank read
    EXPECT_NE(cmd, "11");  // bank write
  }
}

TEST_F(LightCommand, UsageErrorsSendNothing) {
  // Taken before the loop, so the comparison at the end covers the whole table at once.
  const FirmwareMemory before = Memory();
  const char* bad[] = {
      "light brightness 5",     "light speed -1",       "light slot 0",          "light slot 11",
      "light --profile 3 show", "light colour f 112233", "light colour a 11223", "light colour a 11223g",
      "light paint NoSuchKey",  "light paint Mute",     "light trigger 2",       "light preset 4",
      "light tool brush",       "light report-rate 4",  "light all maybe",       "light direction left",
      "light effect 0",         "light effect 256",     "light",                 "light multicolour b",
  };
  for (const char* args : bad) {
    SCOPED_TRACE(args);
    EXPECT_EQ(Run(args).exit, 2);
    EXPECT_FALSE(std::filesystem::exists(Trace()));  // the keyboard was not even opened
  }
  EXPECT_TRUE(Memory() == before);
}

TEST_F(LightCommand, ShowAsJson) {
  ASSERT_EQ(Run("light --profile 2 effect 254").exit, 0);
  ASSERT_EQ(Run("light --profile 2 paint W").exit, 0);
  const test::ChildResult run = Run("light show --profile 2 --json");
  ASSERT_EQ(run.exit, 0);
  const auto doc = nlohmann::json::parse(run.out);
  EXPECT_EQ(doc["profile"], 2);
  EXPECT_EQ(doc["effect"], 254);
  EXPECT_EQ(doc["brightness"], 4);
  EXPECT_EQ(doc["speedSlider"], 3);
  // The default slot 0 is reported as user mode 1. The default speed 1 likewise appears above as
  // slider position 3.
  EXPECT_EQ(doc["userMode"], 1);
  EXPECT_EQ(doc["colours"]["e"], "0000ff");
  ASSERT_EQ(doc["effects"].size(), 4u);
  EXPECT_EQ(doc["effects"][3]["id"], 254);
  // The position counts from 0 in the order the keyboard offers its effects, here 1, 2, 5, 254.
  EXPECT_EQ(doc["effects"][3]["position"], 3);
  // Effects are named by the MODE text of their id in decimal.
  const auto modeText = [](const char* key) {
    return ReadPrivateProfileString("MODE", key, "#Error", kProfileBufferShort,
                                    (test::SourceDir() / "data" / "Lang0409.ini").string());
  };
  EXPECT_EQ(doc["effects"][3]["name"], modeText("254"));
  EXPECT_EQ(doc["effects"][2]["name"], modeText("5"));
  // If both names had fallen back to "#Error", the two comparisons above would still hold. This
  // one would not.
  EXPECT_NE(doc["effects"][2]["name"], doc["effects"][3]["name"]);
  EXPECT_EQ(doc["litKeys"], nlohmann::json::array({"W"}));
  EXPECT_EQ(WriteFrames(), 0);
}

TEST_F(LightCommand, ResetRestoresTheProfile) {
  ASSERT_EQ(Run("light --profile 2 effect 5").exit, 0);
  ASSERT_EQ(Run("light --profile 2 brightness 1").exit, 0);
  ASSERT_EQ(Run("light --profile 2 all on").exit, 0);
  ASSERT_EQ(Run("light --profile 2 reset").exit, 0);
  const auto m = Memory();
  for (std::size_t i = 0; i < kDefaultRecordLength; ++i) EXPECT_EQ(m.params[84 + i], DefaultLightRecord()[i]) << i;
  // A is LED 11: byte 11 / 8 = 1, bit 3, hence 0x08.
  EXPECT_EQ(m.banks[2][1], 0x08);  // slot 0 of the default maps
}

}  // namespace
}  // namespace tarvolin
