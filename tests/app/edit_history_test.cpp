// The edit history's own rules: a new edit clears the redo list, a slider drag
// marked as continuing merges into one entry (and one that ends where it began
// goes), only the next entry can be moved, and the depth is bounded.
#include <gtest/gtest.h>

#include "core/app/edit_history.h"
#include "core/document/document_state.h"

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

MacroRecord Macro(std::uint16_t id, std::size_t actions) {
  MacroRecord m;
  m.id = id;
  m.name = u"M" + std::u16string(1, static_cast<char16_t>(u'0' + id));
  m.actions.resize(actions);
  return m;
}

// A step keeps only the macros that changed, and the order: set back and forth,
// the list comes out exactly as it was, unchanged macros taken from the document.
TEST(EditHistory, AMacroStepKeepsOnlyTheChangedMacrosAndRestoresTheOrder) {
  Document before = NewDocumentValue();
  before.macros = {Macro(1, 2), Macro(2, 3), Macro(3, 4), Macro(4, 5)};
  Document after = CloneDocument(before);
  after.macros = {Macro(4, 5), Macro(1, 2), Macro(3, 9), Macro(5, 1)};  // 2 gone, 3 edited, 5 new, reordered
  after.base->entries[7].type = kAssignDisabled;
  const HistoryEntry entry = DocumentEntry(before, after);
  ASSERT_TRUE(entry.document);
  const DocumentStep& step = *entry.document;
  std::vector<std::uint16_t> changed;
  for (const auto& [id, record] : step.macrosAfter) changed.push_back(id);
  EXPECT_EQ(changed, (std::vector<std::uint16_t>{2, 3, 5}));
  EXPECT_FALSE(step.macrosAfter.at(2));
  EXPECT_FALSE(step.macrosBefore.at(5));
  EXPECT_EQ(entry.profile, 0);

  Document doc = CloneDocument(after);
  ASSERT_TRUE(SetStepValues(step, true, doc));
  EXPECT_EQ(doc.macros, before.macros);
  EXPECT_EQ(doc.base->entries[7].type, kAssignDefault);
  ASSERT_TRUE(SetStepValues(step, false, doc));
  EXPECT_EQ(doc.macros, after.macros);
  EXPECT_EQ(doc.base->entries[7].type, kAssignDisabled);

  // A document that lost an unchanged macro the order names is refused, untouched.
  doc.macros.erase(doc.macros.begin());  // macro 4
  const auto kept = doc.macros;
  EXPECT_FALSE(SetStepValues(step, true, doc));
  EXPECT_EQ(doc.macros, kept);
}

TEST(EditHistory, TheOldestEntriesGoBeyondTheDepth) {
  EditHistory h;
  for (std::size_t i = 0; i < EditHistory::kDepth + 5; ++i) h.Push(Light(LightOp::kColourA, 0, 0, 1));
  EXPECT_EQ(h.UndoCount(), EditHistory::kDepth);
}

}  // namespace
}  // namespace tarvolin::test
