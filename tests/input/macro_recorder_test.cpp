// The recorder and the action list it fills, driven by a clock the test moves by
// hand: what a sequence of key and mouse events leaves in the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input/action_list.h"
#include "core/input/macro_recorder.h"

namespace tarvolin {
namespace {

// One event of a scripted recording: advance the clock, then deliver.
struct Event {
  std::uint64_t advanceMs;
  enum { kKey, kMouse } kind;
  KeyCode code;
  bool release;
  bool autoRepeat = false;      // keys
  bool onStopButton = false;    // mouse
};

struct Row {
  KeyCode key;
  std::uint16_t state;
  std::uint32_t delay;
  friend bool operator==(const Row&, const Row&) = default;
};

void PrintTo(const Row& r, std::ostream* os) { *os << std::hex << r.key << "/" << r.state << "/" << std::dec << r.delay; }

struct Recording {
  std::uint64_t now = 1000;
  bool keepMeasured = false;
  ActionList list;
  MacroRecorder recorder{[this] { return now; },
                         [this](const RecordedAction& a) {
                           InsertAction(list, {RecordedDelay(a.delay, keepMeasured), a.key, a.state});
                         }};
  std::vector<InputVerdict> verdicts;

  void Run(const std::vector<Event>& events) {
    recorder.Start();
    for (const Event& e : events) {
      now += e.advanceMs;
      verdicts.push_back(e.kind == Event::kKey ? recorder.OnKey(e.code, e.release, e.autoRepeat)
                                               : recorder.OnMouseButton(e.code, e.release, e.onStopButton));
    }
    recorder.Stop();
  }
  std::vector<Row> Rows() const {
    std::vector<Row> rows;
    for (const MacroAction& a : list.rows) rows.push_back({a.key, a.state, a.delay});
    return rows;
  }
};

constexpr KeyCode kA = 0x1E, kB = 0x30, kPrint = 0x137, kVolumeUp = 0x130, kMute = 0x120, kLeftWin = 0x15B;
constexpr auto K = Event::kKey;
constexpr auto M = Event::kMouse;

struct Case {
  std::string name;
  bool keepMeasured;
  std::vector<Event> events;
  std::vector<Row> rows;
  std::vector<InputVerdict> verdicts;
};

class RecorderTable : public ::testing::TestWithParam<Case> {};

TEST_P(RecorderTable, RowsAndVerdicts) {
  const Case& c = GetParam();
  Recording r;
  r.keepMeasured = c.keepMeasured;
  r.Run(c.events);
  EXPECT_EQ(r.Rows(), c.rows);
  EXPECT_EQ(r.verdicts, c.verdicts);
}

constexpr auto S = InputVerdict::kSwallow;
constexpr auto P = InputVerdict::kPass;

INSTANTIATE_TEST_SUITE_P(
    Recorder, RecorderTable,
    ::testing::Values(
        // A pressed and released twice, option off: every pause is 50 ms, the last row ends with 0.
        Case{"TwiceA", false,
             {{300, K, kA, false}, {80, K, kA, true}, {120, K, kA, false}, {90, K, kA, true}},
             {{kA, 0, 50}, {kA, 1, 50}, {kA, 0, 50}, {kA, 1, 0}},
             {S, S, S, S}},
        // With the option the measured pauses stay; the time before the first event is dropped.
        Case{"MeasuredPauses", true,
             {{300, K, kA, false}, {80, K, kB, false}, {120, K, kB, true}, {90, K, kA, true}},
             {{kA, 0, 80}, {kB, 0, 120}, {kB, 1, 90}, {kA, 1, 0}},
             {S, S, S, S}},
        // A held key: the system's repeats (flagged, or a second press while down) leave one press.
        Case{"HeldKey", false,
             {{10, K, kA, false}, {500, K, kA, true, true}, {0, K, kA, false, true}, {30, K, kA, false},
              {30, K, kA, true}},
             {{kA, 0, 50}, {kA, 1, 0}},
             {S, S, S, S, S}},
        // Print Screen reported on release only gets its press; reported twice it is recorded as is.
        Case{"PrintOnRelease", false, {{10, K, kPrint, true}}, {{kPrint, 0, 50}, {kPrint, 1, 0}}, {S}},
        Case{"PrintPressed", false, {{10, K, kPrint, false}, {10, K, kPrint, true}},
             {{kPrint, 0, 50}, {kPrint, 1, 0}}, {S, S}},
        // Media keys and keys without a code are neither recorded nor swallowed.
        Case{"MediaPass", false,
             {{10, K, kVolumeUp, false}, {10, K, kVolumeUp, true}, {10, K, kMute, false}, {10, K, 0, false}},
             {},
             {P, P, P, P}},
        // The Windows key is recorded and swallowed like any other key.
        Case{"WindowsKey", false, {{10, K, kLeftWin, false}, {10, K, kLeftWin, true}},
             {{kLeftWin, 0, 50}, {kLeftWin, 1, 0}}, {S, S}},
        // Mouse buttons are recorded and pass on; the click on the stop button is not recorded.
        Case{"MouseButtons", true,
             {{10, M, kMouseRightKey, false}, {20, M, kMouseRightKey, true}, {30, M, kMouseMiddleKey, false},
              {40, M, kMouseMiddleKey, true}, {50, M, kMouseLeftKey, false, false, true},
              {60, M, kMouseLeftKey, true, false, true}},
             {{kMouseRightKey, 0, 20}, {kMouseRightKey, 1, 30}, {kMouseMiddleKey, 0, 40}, {kMouseMiddleKey, 1, 0}},
             {P, P, P, P, P, P}},
        // A right click on the stop button is still recorded; a left click elsewhere too.
        Case{"OtherClicks", true,
             {{10, M, kMouseRightKey, false, false, true}, {20, M, kMouseLeftKey, false}},
             {{kMouseRightKey, 0, 20}, {kMouseLeftKey, 0, 0}},
             {P, P}},
        // An Escape shorter than the stop hold is recorded at its own times.
        Case{"ShortEscapeIsRecorded", true, {{10, K, kEscapeKey, false}, {300, K, kEscapeKey, true}, {20, K, kA, false}},
             {{kEscapeKey, 0, 300}, {kEscapeKey, 1, 20}, {kA, 0, 0}},
             {S, S, S}},
        // A waiting Escape press goes in before the key or click that comes next.
        Case{"EscapeBeforeTheNextKey", true,
             {{10, K, kEscapeKey, false}, {200, K, kA, false}, {50, K, kA, true}, {30, K, kEscapeKey, true}},
             {{kEscapeKey, 0, 200}, {kA, 0, 50}, {kA, 1, 30}, {kEscapeKey, 1, 0}},
             {S, S, S, S}},
        Case{"EscapeBeforeTheNextClick", true, {{10, K, kEscapeKey, false}, {100, M, kMouseRightKey, false}},
             {{kEscapeKey, 0, 100}, {kMouseRightKey, 0, 0}},
             {S, P}},
        // Escape held a second ends the recording, seen at a repeat or at the
        // release; it is not recorded, and keys after it pass.
        Case{"HeldEscapeEndsAtARepeat", true,
             {{10, K, kA, false}, {10, K, kA, true}, {10, K, kEscapeKey, false}, {1000, K, kEscapeKey, false, true},
              {10, K, kB, false}},
             {{kA, 0, 10}, {kA, 1, 0}},
             {S, S, S, S, P}},
        Case{"HeldEscapeEndsAtTheRelease", true,
             {{10, K, kEscapeKey, false}, {1500, K, kEscapeKey, true}, {10, K, kA, false}},
             {},
             {S, S, P}},
        // A pause longer than a macro can hold is held to 40000 ms.
        Case{"LongPause", true, {{10, K, kA, false}, {90000, K, kA, true}, {5, K, kB, false}},
             {{kA, 0, 40000}, {kA, 1, 5}, {kB, 0, 0}},
             {S, S, S}}),
    [](const auto& param) { return param.param.name; });

TEST(Recorder, IdleRecorderPassesEverything) {
  Recording r;
  EXPECT_EQ(r.recorder.OnKey(kA, false, false), InputVerdict::kPass);
  EXPECT_EQ(r.recorder.OnMouseButton(kMouseLeftKey, false, false), InputVerdict::kPass);
  EXPECT_TRUE(r.list.rows.empty());
}

// What the window's timer asks while Escape is held without repeats.
TEST(Recorder, EscapeHeldASecondEndsTheRecording) {
  Recording r;
  r.recorder.Start();
  EXPECT_FALSE(r.recorder.StopIfEscapeHeld());  // no Escape down
  r.recorder.OnKey(kEscapeKey, false, false);
  EXPECT_TRUE(r.recorder.EscapeWaiting());
  r.now += kStopHoldMs - 1;
  EXPECT_FALSE(r.recorder.StopIfEscapeHeld());
  EXPECT_TRUE(r.recorder.Recording());
  r.now += 1;
  EXPECT_TRUE(r.recorder.StopIfEscapeHeld());
  EXPECT_FALSE(r.recorder.Recording());
  EXPECT_FALSE(r.recorder.EscapeWaiting());
  EXPECT_TRUE(r.list.rows.empty());
}

TEST(Recorder, The2001stEventIsDropped) {
  Recording r;
  r.recorder.Start();
  for (int i = 0; i < 1000; ++i) {
    r.recorder.OnKey(kA, false, false);
    r.recorder.OnKey(kA, true, false);
  }
  ASSERT_EQ(r.list.rows.size(), 2000u);
  const ActionList before = r.list;
  EXPECT_EQ(r.recorder.OnKey(kB, false, false), InputVerdict::kSwallow);
  EXPECT_EQ(r.list.rows, before.rows);
}

TEST(ActionList, InsertsAfterTheSelectionAndTakesOverItsPause) {
  ActionList list;
  InsertAction(list, {70, kA, 0});   // at 0: delay 0
  InsertAction(list, {30, kA, 1});   // row 0 takes 30
  list.selected = 0;
  EXPECT_EQ(InsertAction(list, {10, kB, 5}), 1);  // state above 1 is a press
  ASSERT_EQ(list.rows.size(), 3u);
  EXPECT_EQ(list.rows[0], (MacroAction{10, kA, 0}));
  EXPECT_EQ(list.rows[1], (MacroAction{30, kB, 0}));
  EXPECT_EQ(list.rows[2], (MacroAction{0, kA, 1}));
  EXPECT_EQ(list.selected, 1);
}

TEST(ActionList, MovesAndDeletesKeepTheSelection) {
  ActionList list;
  for (KeyCode k : {KeyCode{1}, KeyCode{2}, KeyCode{3}, KeyCode{4}}) InsertAction(list, {10, k, 0});
  auto keys = [&] {
    std::vector<KeyCode> v;
    for (const auto& a : list.rows) v.push_back(a.key);
    return v;
  };
  list.selected = 1;
  EXPECT_TRUE(MoveSelectedAction(list, ActionMove::kBottom));
  EXPECT_EQ(keys(), (std::vector<KeyCode>{1, 3, 4, 2}));
  EXPECT_EQ(list.selected, 3);
  EXPECT_FALSE(MoveSelectedAction(list, ActionMove::kDown));
  EXPECT_TRUE(MoveSelectedAction(list, ActionMove::kUp));
  EXPECT_EQ(keys(), (std::vector<KeyCode>{1, 3, 2, 4}));
  EXPECT_TRUE(MoveSelectedAction(list, ActionMove::kTop));
  EXPECT_EQ(keys(), (std::vector<KeyCode>{2, 1, 3, 4}));
  EXPECT_FALSE(MoveSelectedAction(list, ActionMove::kUp));
  list.selected = 3;
  EXPECT_TRUE(DeleteSelectedAction(list));
  EXPECT_EQ(list.selected, 2);
  ClearActions(list);
  EXPECT_EQ(list.selected, -1);
  EXPECT_FALSE(DeleteSelectedAction(list));
  EXPECT_FALSE(MoveSelectedAction(list, ActionMove::kTop));
}

}  // namespace
}  // namespace tarvolin
