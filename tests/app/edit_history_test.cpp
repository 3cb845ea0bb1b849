// The edit history's own rules: a new edit clears the redo list, a slider drag
// marked as continuing merges into one entry (and one that ends where it began
// goes), only the next entry can be moved, and the depth is bounded.
#include <gtest/gtest.h>

#include "core/app/edit_history.h"

namespace tarvolin::test {
namespace {

HistoryEntry Light(LightOp op, int profile, std::uint8_t from, std::uint8_t to) {
  HistoryEntry e;
  e.profile = profile;
  LightStep step;
  step.edit = {op, to};
  step.profile = profile;
  step.before.record[kRecBrightness] = from;
  step.after.record[kRecBrightness] = to;
  e.light = step;
  return e;
}

TEST(EditHistory, ContinuingSliderEditsMergeOnlyWithTheSameSliderAndProfile) {
  struct Case {
    const char* name;
    HistoryEntry next;
    bool continues;
    std::size_t entries;  // after the second push
  };
  const Case cases[] = {
      {"drag goes on", Light(LightOp::kBrightness, 0, 2, 3), true, 1},
      {"a new drag", Light(LightOp::kBrightness, 0, 2, 3), false, 2},
      {"another slider", Light(LightOp::kSpeed, 0, 2, 3), true, 2},
      {"another profile", Light(LightOp::kBrightness, 1, 2, 3), true, 2},
      {"colours never merge", Light(LightOp::kColourA, 0, 2, 3), true, 2},
      {"back where it began", Light(LightOp::kBrightness, 0, 2, 1), true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditHistory h;
    h.Push(Light(LightOp::kBrightness, 0, 1, 2));
    h.Push(c.next, c.continues);
    ASSERT_EQ(h.UndoCount(), c.entries);
    if (c.entries == 1) {
      EXPECT_EQ(h.NextUndo()->light->before.record[kRecBrightness], 1);
      EXPECT_EQ(h.NextUndo()->light->after.record[kRecBrightness], 3);
    }
  }
}

TEST(EditHistory, ANewEditClearsRedoAndOnlyTheNextEntryMoves) {
  EditHistory h;
  h.Push(Light(LightOp::kBrightness, 0, 1, 2));
  h.Push(Light(LightOp::kSpeed, 0, 1, 2));
  const std::uint64_t first = h.NextUndo()->serial;
  EXPECT_TRUE(h.Undone(first));
  EXPECT_FALSE(h.Undone(first));  // moved already: a second job for it does nothing
  EXPECT_FALSE(h.Redone(first + 1));
  EXPECT_EQ(h.RedoCount(), 1u);
  h.Push(Light(LightOp::kEffect, 0, 1, 2));
  EXPECT_EQ(h.RedoCount(), 0u);
  EXPECT_EQ(h.UndoCount(), 2u);
  h.Clear();
  EXPECT_TRUE(h.Empty());
}

TEST(EditHistory, TheOldestEntriesGoBeyondTheDepth) {
  EditHistory h;
  for (std::size_t i = 0; i < EditHistory::kDepth + 5; ++i) h.Push(Light(LightOp::kColourA, 0, 0, 1));
  EXPECT_EQ(h.UndoCount(), EditHistory::kDepth);
}

}  // namespace
}  // namespace tarvolin::test
