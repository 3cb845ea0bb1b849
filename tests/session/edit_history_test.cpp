// Undo and redo through the keyboard session against the emulated keyboard: each
// kind of key and macro edit taken back and brought back, Apply greying again,
// undo after Apply, the refusal that keeps a played macro, lighting written back,
// the history cleared by a new document and kept across a plain replug, and long
// random runs that must come back byte for byte.
#include <random>
#include <string>

#include "core/app/edit_history_label.h"
#include "core/document/document_file.h"
#include "core/input/macro_recorder.h"
#include "core/document/document_keys.h"
#include "core/keys/key_lists.h"
#include "core/lighting/effect_table.h"
#include "core/lighting/light_change.h"
#include "core/lighting/light_ops.h"
#include "session_fixture.h"
#include "support/wait_state.h"
#include "vkbd/fault_plan.h"

namespace tarvolin::test {
namespace {

using Status = KeyboardSession::StepStatus;

// Drives the undo and redo history of a session connected to the virtual keyboard and compares
// whole states as bytes, so that small leftovers show. Key and macro steps finish at once with
// kDone and change the session's view, which Apply later writes to the keyboard. Lighting and
// report rate steps come back as kQueued, since they write to the keyboard themselves, and the
// tests wait for each one before asking for the next. Lighting is read from the keyboard before a
// test edits it.
std::vector<std::uint8_t> Bytes(const Document& doc) {
  std::vector<std::uint8_t> bytes;
  EXPECT_EQ(EncodeDocument(doc, bytes), 1);
  return bytes;
}

// Presses and releases of A take turns, with delays 0, 10, 20 and so on. An even count ends with
// the key released: 4 gives press 0, release 10, press 20, release 30.
MacroRecord Macro(std::uint16_t id, const std::u16string& name, std::size_t actions) {
  MacroRecord m;
  m.id = id;
  m.name = name;
  for (std::size_t i = 0; i < actions; ++i) {
    m.actions.push_back({static_cast<std::uint32_t>(10 * i), kA, i % 2 == 0 ? kMacroPress : kMacroRelease});
  }
  return m;
}

KeyAssignmentEdit Edit(std::uint16_t type, std::uint32_t value) {
  KeyAssignmentEdit e;
  e.type = type;
  e.value = value;
  return e;
}

class HistoryTest : public SessionTest {
 protected:
  std::vector<std::uint8_t> ViewBytes() { return Bytes(session->View()); }
  // A lighting entry's undo or redo: queued, then done.
  void StepLight(bool undo) {
    // A key or macro entry would give kDone and fail the check below, so a lighting or report rate
    // entry has to be next when this is called.
    const auto outcome = undo ? session->Undo() : session->Redo();
    ASSERT_EQ(outcome.status, Status::kQueued);
    const SessionResult r = WaitFor(outcome.result.request);
    ASSERT_TRUE(r.Ok()) << SessionText(r, 0);
  }
  // Reads the session's own record of the lighting, not the keyboard; a test calls ReadLighting
  // first where it wants to check the device.
  LightBytes LightOf(int profile) { return LightBytesOf(session->Lighting(), profile); }
};

// Every kind of key and macro edit the windows make, as the session takes it.
struct EditCase {
  const char* name;
  std::function<void(KeyboardSession&)> edit;
};

// The keyboard starts out holding two macros and a key that plays the first. Each case makes one
// edit, then undoes, redoes and undoes it, so the next case begins from the same bytes.
TEST_F(HistoryTest, EveryKindOfKeyAndMacroEditIsUndoneAndRedoneAndApplyGreysWithNothingLeft) {
  Connect();
  // Two macros the keyboard holds, and a key that plays the first.
  ASSERT_GE(session->SetMacros({Macro(1, u"Greet", 4), Macro(2, u"Fire", 2)}), 0);
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kQ), Edit(kAssignPlayMacro, 1)), 1);
  ASSERT_TRUE(WaitFor(session->Apply()).Ok());
  ASSERT_FALSE(session->HasPendingEdits());

  const auto macros = [](KeyboardSession& s) { return s.Macros(); };
  const EditCase cases[] = {
      {"single key", [](KeyboardSession& s) { s.SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)); }},
      {"mouse button", [](KeyboardSession& s) { s.SetKey(1, KeyRowOf(kA), Edit(kAssignSingleKey, kMouseLeftKey)); }},
      {"disable", [](KeyboardSession& s) { s.SetKey(2, KeyRowOf(kB), Edit(kAssignDisabled, 0)); }},
      {"media key", [](KeyboardSession& s) { s.SetKey(0, KeyRowOf(kB), Edit(kAssignMediaKey, 3)); }},
      {"function", [](KeyboardSession& s) { s.SetKey(0, GKeyIndex(2), Edit(kAssignFunctionKey, 4)); }},
      {"macro on a key", [](KeyboardSession& s) { s.SetKey(0, KeyRowOf(kZ), Edit(kAssignPlayMacro, 2)); }},
      {"key back to default", [](KeyboardSession& s) { s.SetKey(0, KeyRowOf(kQ), KeyAssignmentEdit{}); }},
      {"Default for the profile",
       [](KeyboardSession& s) {
         // A whole edited document handed to TakeEdits counts as one entry, so a single undo has
         // to restore everything it reset.
         Document d = s.View();
         for (const KeyButton& key : MainKeyButtons()) *KeyAssignmentAt(d, 0, KeyRowOf(key.code)) = {};
         s.TakeEdits(d);
       }},
      {"macro name", [macros](KeyboardSession& s) {
         auto list = macros(s);
         list[0].name = u"Hello";
         s.SetMacros(list);
       }},
      {"macro steps and delays", [macros](KeyboardSession& s) {
         auto list = macros(s);
         list[0].actions.pop_back();
         list[0].actions[0].delay = 500;
         s.SetMacros(list);
       }},
      {"macro cycles", [macros](KeyboardSession& s) {
         auto list = macros(s);
         list[1].cycles = 7;
         s.SetMacros(list);
       }},
      {"macro step order", [macros](KeyboardSession& s) {
         auto list = macros(s);
         // Both actions are presses of A, with delays 0 and 20, so the swap shows only as the two
         // delays trading places.
         std::swap(list[0].actions[0], list[0].actions[2]);
         s.SetMacros(list);
       }},
      {"macro added", [macros](KeyboardSession& s) {
         auto list = macros(s);
         list.push_back(Macro(3, u"New", 6));
         s.SetMacros(list);
       }},
      {"macro deleted with the key that played it", [macros](KeyboardSession& s) {
         auto list = macros(s);
         // Erases macro 1, which Q plays. The key's assignment goes with it in the same entry, so
         // one undo has to bring back both.
         list.erase(list.begin());
         s.SetMacros(list);
       }},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = ViewBytes();
    c.edit(*session);
    const auto edited = ViewBytes();
    // Guards the case itself: an edit that changed nothing would leave no entry of its own to
    // undo.
    ASSERT_NE(edited, start);
    EXPECT_TRUE(session->HasPendingEdits());
    EXPECT_FALSE(session->NextHistoryLabels(0).undo.empty());

    ASSERT_EQ(session->Undo().status, Status::kDone);
    EXPECT_EQ(ViewBytes(), start);
    EXPECT_FALSE(session->HasPendingEdits());  // Apply greys: nothing left to write
    EXPECT_TRUE(session->NextHistoryLabels(0).canRedo);

    ASSERT_EQ(session->Redo().status, Status::kDone);
    EXPECT_EQ(ViewBytes(), edited);
    EXPECT_TRUE(session->HasPendingEdits());
    ASSERT_EQ(session->Undo().status, Status::kDone);  // the next case starts from the keyboard's contents
  }
  EXPECT_EQ(session->Redo().status, Status::kDone);
  EXPECT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kB)), 1);
  EXPECT_FALSE(session->NextHistoryLabels(0).canRedo);  // a new edit clears what could be redone
  EXPECT_EQ(session->Redo().status, Status::kNothing);
}

TEST_F(HistoryTest, UndoAfterApplyIsANewPendingChangeThatApplyWrites) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);
  ASSERT_TRUE(WaitFor(session->Apply()).Ok());
  ASSERT_FALSE(session->HasPendingEdits());

  // The keyboard now holds the remap, so taking it back is a difference to be written, unlike an
  // undo before Apply, which leaves nothing pending.
  ASSERT_EQ(session->Undo().status, Status::kDone);
  EXPECT_TRUE(session->HasPendingEdits());
  EXPECT_EQ(session->Key(0, KeyRowOf(kA)).type, kAssignDefault);
  ASSERT_TRUE(WaitFor(session->Apply()).Ok());
  EXPECT_EQ(KeyboardHolds(0, kA).type, kAssignDefault);
}

TEST_F(HistoryTest, AnUndoThatWouldRemoveAMacroKeysStillPlayIsRefusedAndStays) {
  Connect();
  ASSERT_GE(session->SetMacros({Macro(1, u"Greet", 2)}), 0);
  // A key set to play it outside the history: edits kept for the next start and loaded back.
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignPlayMacro, 1)), 1);
  ASSERT_TRUE(WaitFor(session->SaveDraft()).Ok());
  // Takes the key back to default and leaves the SetMacros entry next. Loading the draft then puts
  // the key back without adding an entry.
  ASSERT_EQ(session->Undo().status, Status::kDone);
  ASSERT_TRUE(WaitFor(session->LoadDraft()).Ok());
  ASSERT_EQ(session->Key(0, KeyRowOf(kA)).type, kAssignPlayMacro);

  const auto before = ViewBytes();
  // Undo now reaches SetMacros, and reversing it would remove macro 1 while A plays it.
  const auto refused = session->Undo();
  EXPECT_EQ(refused.status, Status::kRefused);
  EXPECT_EQ(refused.result.code, SessionCode::kRefused);
  ASSERT_EQ(refused.result.words.size(), 2u);
  EXPECT_EQ(refused.result.words[1].key, session_text::kWhyMacroInUse);
  for (int language : {0, 1}) EXPECT_FALSE(SessionText(refused.result, language).empty());
  EXPECT_EQ(ViewBytes(), before);
  EXPECT_TRUE(session->NextHistoryLabels(0).canUndo);  // it stays, and is refused again
  EXPECT_EQ(session->Undo().status, Status::kRefused);
  EXPECT_EQ(session->Macros().size(), 1u);
}

TEST_F(HistoryTest, LabelsNameWhatChangedAndTheProfileInBothLanguages) {
  Connect();
  // Table 1 shows as Profile 2, because the labels count profiles from 1.
  ASSERT_EQ(session->SetKey(1, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);
  const auto en = session->NextHistoryLabels(0);
  EXPECT_EQ(en.undo, "A: A \xE2\x86\x92 Z (Profile 2)");
  const auto zh = session->NextHistoryLabels(1);
  EXPECT_NE(zh.undo.find("\xE9\x85\x8D\xE7\xBD\xAE 2"), std::string::npos) << zh.undo;  // 配置 2
  ASSERT_GE(session->SetMacros({Macro(1, u"Greet", 2)}), 0);
  EXPECT_EQ(session->NextHistoryLabels(0).undo, "New macro \"Greet\"");
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  // A known rate is set first, so the next change has a fixed old value: 0 reads as 125 Hz and 2
  // as 500 Hz.
  ASSERT_TRUE(WaitFor(session->SetReportRate(0)).Ok());
  ASSERT_TRUE(WaitFor(session->SetReportRate(2)).Ok());
  EXPECT_EQ(session->NextHistoryLabels(0).undo,
            "Report rate: 125 Hz \xE2\x86\x92 500 Hz (Profile " + std::to_string(session->Lighting().SelectedProfile + 1) + ")");
}

TEST_F(HistoryTest, ReloadClearsTheHistoryAndSaysSo) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);
  const SessionResult r = WaitFor(session->Reload());
  ASSERT_TRUE(r.Ok());
  EXPECT_EQ(r.words.back().key, session_text::kHistoryCleared);
  EXPECT_FALSE(session->NextHistoryLabels(0).canUndo);
  EXPECT_EQ(session->Undo().status, Status::kNothing);
  // With nothing to clear, nothing is said.
  EXPECT_EQ(WaitFor(session->Reload()).words.size(), 1u);
}

TEST_F(HistoryTest, AReplugOfTheSameKeyboardKeepsTheHistoryAnotherContentClearsIt) {
  session->StartWatching();
  // The test made no request here; the result awaited as number 0 is that of the connection the
  // watching makes by itself.
  ASSERT_TRUE(WaitFor(0).Ok());
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);

  keyboard->Unplug();
  // Plugging in again before the session has seen the keyboard go could pass for no change at all.
  ASSERT_TRUE(WaitUntil([&] { return events.Gone() == 1; }));
  keyboard->Plug();
  const SessionResult same = WaitFor(0);
  ASSERT_TRUE(same.Ok()) << SessionText(same, 0);
  // One line of words means that no notice of a cleared history was added.
  EXPECT_EQ(same.words.size(), 1u);
  EXPECT_TRUE(session->NextHistoryLabels(0).canUndo);

  keyboard->Unplug();
  ASSERT_TRUE(WaitUntil([&] { return events.Gone() == 2; }));
  // Made while unplugged, so the session can notice it only from what the keyboard holds once it
  // is back.
  ChangeInKeyboard(0, kB, kQ);  // another keyboard, or another program's change
  keyboard->Plug();
  const SessionResult other = WaitFor(0);
  ASSERT_TRUE(other.Ok()) << SessionText(other, 0);
  EXPECT_EQ(other.words.back().key, session_text::kHistoryCleared);
  EXPECT_FALSE(session->NextHistoryLabels(0).canUndo);
  EXPECT_EQ(session->Key(0, KeyRowOf(kA)).value, kZ);  // the pending edit itself stays
}

TEST_F(HistoryTest, ImportAndFactoryResetClearTheHistory) {
  Connect();
  const std::string file = (dir / "mine.tvl").string();
  ASSERT_TRUE(WaitFor(session->Export(file)).Ok());
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);
  const SessionResult imported = WaitFor(session->Import(file));
  ASSERT_TRUE(imported.Ok()) << SessionText(imported, 0);
  EXPECT_EQ(imported.words[1].key, session_text::kHistoryCleared);
  EXPECT_FALSE(session->NextHistoryLabels(0).canUndo);

  // The import cleared the first entry, so a new one is needed for the reset to clear.
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Edit(kAssignSingleKey, kZ)), 1);
  const SessionResult reset = WaitFor(session->FactoryReset());
  ASSERT_TRUE(reset.Ok()) << SessionText(reset, 0);
  EXPECT_EQ(reset.words[1].key, session_text::kHistoryCleared);
  EXPECT_FALSE(session->NextHistoryLabels(0).canUndo);
}

// Lighting and report rate: written back to the keyboard, one drag one entry, and
// an entry that the keyboard did not take back stays to be tried again.
TEST_F(HistoryTest, LightingUndoWritesThePreviousValueAndAFailureKeepsTheEntry) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  const int profile = session->Lighting().SelectedProfile;
  // Sets a known brightness before start is taken; undoing the drag that follows must come back to
  // it and not go past it.
  ASSERT_TRUE(WaitFor(session->EditLighting({LightOp::kBrightness, 0})).Ok());
  const LightBytes start = LightOf(profile);
  // A drag: three positions, one entry.
  for (const int position : {1, 2, 3}) {
    // The last argument is false for position 1 and true for 2 and 3, so the first opens an entry
    // and the others extend it. Undoing goes from 3 straight to 0.
    ASSERT_TRUE(WaitFor(session->EditLighting({LightOp::kBrightness, position}, position > 1)).Ok());
  }
  ASSERT_TRUE(WaitFor(session->SetReportRate(1)).Ok());
  ASSERT_TRUE(WaitFor(session->SetReportRate(3)).Ok());
  const LightBytes end = LightOf(profile);

  std::string error;
  const auto spec = vkbd::ParseFaultSpec("noreply:40", &error);
  ASSERT_TRUE(spec) << error;
  keyboard->AddFault(*spec);
  // The write gets no reply, so the entry must stay available for another undo and the session
  // must keep showing rate 3.
  const auto failing = session->Undo();
  ASSERT_EQ(failing.status, Status::kQueued);
  const SessionResult lost = WaitFor(failing.result.request);
  keyboard->ClearFaults();
  EXPECT_EQ(lost.code, SessionCode::kNoReply);
  EXPECT_EQ(lost.words.front().key, "SESSION_UNDO_FAILED");
  EXPECT_EQ(session->Lighting().reportRate, 3);

  StepLight(true);  // the report rate, tried again
  EXPECT_EQ(session->Lighting().reportRate, 1);
  // Takes back the first of the two report rates, so that the drag comes next.
  StepLight(true);
  StepLight(true);  // the whole drag
  EXPECT_EQ(LightOf(profile), start);
  EXPECT_EQ(session->Lighting().brightness, 0);
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());  // the keyboard holds it too
  EXPECT_EQ(LightOf(profile), start);

  // Brings back the drag, then rate 1, then rate 3, the reverse of the order they were undone in.
  StepLight(false);
  StepLight(false);
  StepLight(false);
  EXPECT_EQ(LightOf(profile), end);
}

// Random runs: 200 edits, 200 undos back to the first byte, 200 redos to the last.
TEST_F(HistoryTest, TwoHundredRandomKeyAndMacroEditsUndoAndRedoByteForByte) {
  Connect();
  // The fixed seed repeats the same run each time, so a failure can be studied; the edits drawn
  // may still differ between standard libraries, because the standard does not fix how the
  // distribution uses the generator.
  std::mt19937 random(2026);
  // Gives 0 to n - 1 and needs n of at least 1, which is why the cases below draw from the macro
  // list only when it is not empty.
  const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto& keys = MainKeyButtons();
  const auto start = ViewBytes();
  int recorded = 0;
  for (int i = 0; i < 200; ++i) {
    // A random edit may change nothing, such as disabling a disabled key, and must then add no
    // entry. Comparing the bytes counts only real changes.
    const auto before = ViewBytes();
    std::vector<MacroRecord> list = session->Macros();
    const int table = pick(3);
    // On average one draw in four picks one of the nine G keys, the others a main key.
    const int index = pick(4) == 0 ? GKeyIndex(static_cast<std::size_t>(pick(9))) : KeyRowOf(keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))].code);
    switch (pick(8)) {
      case 0: session->SetKey(table, index, Edit(kAssignSingleKey, keys[static_cast<std::size_t>(pick(40))].code)); break;
      case 1: session->SetKey(table, index, Edit(kAssignDisabled, 0)); break;
      case 2: session->SetKey(table, index, Edit(kAssignMediaKey, static_cast<std::uint32_t>(pick(kMediaKeyCount)))); break;
      case 3: session->SetKey(table, index, Edit(kAssignFunctionKey, static_cast<std::uint32_t>(pick(kFunctionKeyCount)))); break;
      case 4: session->SetKey(table, index, KeyAssignmentEdit{}); break;
      case 5:
        if (!list.empty()) {
          session->SetKey(table, index, Edit(kAssignPlayMacro, list[static_cast<std::size_t>(pick(static_cast<int>(list.size())))].id));
        }
        break;
      case 6:
        if (list.size() < 20) {
          list.push_back(Macro(SmallestFreeMacroId(list), u"M" + std::u16string(1, static_cast<char16_t>(u'a' + pick(26))),
                               static_cast<std::size_t>(pick(6))));
          // Moves the new macro to a random place: it is inserted again before the chosen position
          // and the copy at the end dropped. With two old macros and position 0, old, old, new
          // becomes new, old, old.
          list.insert(list.begin() + pick(static_cast<int>(list.size())), list.back());
          list.pop_back();
          session->SetMacros(list);
        }
        break;
      case 7:
        if (!list.empty()) {
          const auto at = static_cast<std::size_t>(pick(static_cast<int>(list.size())));
          if (pick(2) == 0) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));  // keys that played it go back to default
          } else {
            // The longer name guarantees a change even when the drawn cycle count equals the old
            // one.
            list[at].name += u"x";
            list[at].cycles = static_cast<std::uint8_t>(1 + pick(9));
          }
          session->SetMacros(list);
        }
        break;
    }
    if (ViewBytes() != before) ++recorded;
  }
  const auto end = ViewBytes();
  ASSERT_GT(recorded, 150);
  int undone = 0;
  while (session->Undo().status == Status::kDone) ++undone;
  // Equal counts mean that an edit with an effect made one entry and an edit without effect made
  // none.
  EXPECT_EQ(undone, recorded);
  EXPECT_EQ(ViewBytes(), start);
  EXPECT_FALSE(session->HasPendingEdits());
  int redone = 0;
  while (session->Redo().status == Status::kDone) ++redone;
  EXPECT_EQ(redone, recorded);
  EXPECT_EQ(ViewBytes(), end);
}

TEST_F(HistoryTest, TwoHundredRandomLightingEditsUndoAndRedoByteForByteInTheKeyboard) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  const int profile = session->Lighting().SelectedProfile;
  ASSERT_TRUE(EffectOffered(session->Lighting(), kEffectUserKeys));
  std::mt19937 random(20261218);
  const auto pick = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto effects = EffectTable();
  const auto& keys = MainKeyButtons();
  const LightBytes start = LightOf(profile);
  int recorded = 0;
  for (int i = 0; i < 200; ++i) {
    const LightBytes before = LightOf(profile);
    LightEdit edit;
    switch (pick(10)) {
      case 0: edit = {LightOp::kEffect, effects[static_cast<std::size_t>(pick(static_cast<int>(effects.size())))].id}; break;
      case 1: edit = {LightOp::kBrightness, pick(kMaxLevel + 1)}; break;
      case 2: edit = {LightOp::kSpeed, pick(kMaxLevel + 1)}; break;
      // Relies on the five colour operations having consecutive values from kColourA on; the
      // colour is any 24-bit value, 0 to 0xFFFFFF.
      case 3: edit = {static_cast<LightOp>(static_cast<int>(LightOp::kColourA) + pick(5)), pick(0x1000000)}; break;
      case 4: edit = {pick(2) == 0 ? LightOp::kToggleColourD : LightOp::kToggleMulticolour, 0}; break;
      case 5: edit = {LightOp::kReportRate, pick(kMaxReportRate + 1)}; break;
      case 6: edit = {LightOp::kEffect, kEffectUserKeys}; break;
      case 7: edit = {LightOp::kToggleKey, keys[static_cast<std::size_t>(pick(static_cast<int>(keys.size())))].controlId}; break;
      case 8: edit = {pick(2) == 0 ? LightOp::kTool : LightOp::kPresetColour, pick(2)}; break;
      case 9: edit = {LightOp::kAllKeys, pick(2)}; break;
    }
    const SessionResult r = WaitFor(session->EditLighting(edit));
    // Refusal is allowed, since a random edit may not suit the lighting at that moment; any other
    // failure ends the test.
    ASSERT_TRUE(r.Ok() || r.code == SessionCode::kRefused) << SessionText(r, 0);
    if (LightOf(profile) != before) ++recorded;
  }
  const LightBytes end = LightOf(profile);
  ASSERT_GT(recorded, 120);
  int undone = 0;
  // Each step has to be finished before the next is asked for; the loop ends at the first status
  // other than kQueued.
  for (auto step = session->Undo(); step.status == Status::kQueued; step = session->Undo()) {
    ASSERT_TRUE(WaitFor(step.result.request).Ok());
    ++undone;
  }
  EXPECT_EQ(undone, recorded);
  EXPECT_EQ(LightOf(profile), start);
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  EXPECT_EQ(LightOf(profile), start);  // what the keyboard holds, read again

  int redone = 0;
  for (auto step = session->Redo(); step.status == Status::kQueued; step = session->Redo()) {
    ASSERT_TRUE(WaitFor(step.result.request).Ok());
    ++redone;
  }
  EXPECT_EQ(redone, recorded);
  // A fresh read, so that the last check compares the keyboard's own contents with end.
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  EXPECT_EQ(LightOf(profile), end);
}

}  // namespace
}  // namespace tarvolin::test
