// Pending edits as edits, and the draft that keeps them between runs: round
// trips, replay on a changed keyboard, and damaged drafts refused whole.
#include <filesystem>
#include <functional>
#include <string>

#include "core/app/edit_draft.h"
#include "core/app/pending_edits.h"
#include "core/document/document_keys.h"
#include "session_fixture.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;

// Checks pending edits as values first: recording them from two documents, replaying them on a
// third, and turning them into draft bytes and back. The session tests then save, find, load and
// discard the draft file, waiting for the result of each request. A set of edits is either taken
// whole or refused whole, and a refusal must leave the document or the pending edits as they were.
// An empty value in the macro map stands for a removed macro.
MacroRecord Macro(std::uint16_t id, std::uint16_t key) {
  MacroRecord m;
  // One character for the number, so identifiers up to 9 give a readable name: 3 gives m3.
  m.name = u"m" + std::u16string(1, static_cast<char16_t>(u'0' + id));
  m.id = id;
  m.actions = {{10, key, kMacroPress}, {20, key, kMacroRelease}};
  return m;
}

// A key edit with a text, a changed macro and a removed one.
PendingEdits SomeEdits() {
  PendingEdits edits;
  KeyAssignment launch;
  launch.type = kAssignLaunchProgram;
  edits.keys[GlobalEntryNumber(1, 7)] = {launch, u"/usr/bin/true"};
  KeyAssignment remap;
  remap.type = kAssignSingleKey;
  remap.value = kZ;
  edits.keys[GlobalEntryNumber(0, KeyRowOf(kA))] = {remap, std::nullopt};
  edits.macros[3] = Macro(3, 0x01E);
  edits.macros[5] = std::nullopt;
  return edits;
}

// A failed encoding is reported here and gives an empty vector, so the caller goes on without
// reading an empty optional.
std::vector<std::uint8_t> Encoded(const PendingEdits& edits) {
  auto bytes = EncodeDraft(edits);
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : std::vector<std::uint8_t>{};
}

TEST(PendingEdits, ReplayKeepsWhatOthersChangedAndRemoveAppliedKeepsLaterEdits) {
  Document before = NewDocumentValue();
  before.macros = {Macro(5, 0x020)};
  Document after = CloneDocument(before);
  // The clone needs entries of its own: if they were shared, this change would appear in before as
  // well and RecordEdits would find no key edit.
  after.base->entries[3].type = kAssignDisabled;
  after.macros = {Macro(3, 0x01E)};
  PendingEdits edits;
  RecordEdits(before, after, edits);
  EXPECT_EQ(edits.keys.size(), 1u);
  EXPECT_EQ(edits.macros.size(), 2u);  // 3 added, 5 removed

  Document keyboard = CloneDocument(before);  // changed elsewhere meanwhile
  // Entry 9 is not among the edits, so replay must leave it alone; replaying touches only entry 3
  // and the macros 3 and 5.
  keyboard.base->entries[9].type = kAssignDisabled;
  ASSERT_TRUE(ReplayEdits(edits, keyboard));
  EXPECT_EQ(keyboard.base->entries[3].type, kAssignDisabled);
  EXPECT_EQ(keyboard.base->entries[9].type, kAssignDisabled);
  EXPECT_EQ(keyboard.macros, std::vector<MacroRecord>{Macro(3, 0x01E)});

  PendingEdits now = edits;  // entry 3 edited again while the Apply ran
  now.keys[3].entry.type = kAssignSingleKey;
  // Only edits still equal to the applied ones go. Macros 3 and 5 match and are dropped, while
  // entry 3 now says single key instead of disabled and stays for the next Apply.
  RemoveApplied(edits, now);
  EXPECT_EQ(now.keys.size(), 1u);
  EXPECT_TRUE(now.macros.empty());
}

TEST(PendingEdits, ReplayRefusesARecordBeyondTheLimitsAndChangesNothing) {
  Document doc = NewDocumentValue();
  doc.macros = {Macro(1, 0x01E)};
  PendingEdits edits;
  edits.keys[4].entry.type = kAssignDisabled;
  MacroRecord tooLong = Macro(1, 0x020);
  // One action over the limit makes the whole replay fail, so the valid edit of key entry 4 must
  // not land either.
  tooLong.actions.resize(kMaxMacroActions + 1);
  edits.macros[1] = tooLong;
  EXPECT_FALSE(ReplayEdits(edits, doc));
  EXPECT_EQ(doc.macros, std::vector<MacroRecord>{Macro(1, 0x01E)});
  EXPECT_EQ(doc.base->entries[4].type, kAssignDefault);
}

TEST(EditDraft, RoundTrip) {
  const PendingEdits edits = SomeEdits();
  const auto bytes = Encoded(edits);
  ASSERT_GE(bytes.size(), kDraftHeaderSize);
  EXPECT_EQ(bytes[0], 'T');
  EXPECT_EQ(bytes[3], 'R');
  // The total size is stored at offset 12, which lets a draft cut short or lengthened be refused.
  EXPECT_EQ(GetU32LE(bytes, 12), bytes.size());
  const auto back = DecodeDraft(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, edits);
  EXPECT_EQ(DecodeDraft(Encoded(PendingEdits{})), PendingEdits{});
}

TEST(EditDraft, DamagedDraftsAreRefused) {
  const auto good = Encoded(SomeEdits());
  const std::size_t firstKey = kDraftHeaderSize;
  // Each case breaks one thing in a good draft of two key edits and two macro edits. Some values
  // sit just past what is valid: a count of 3 for two stored key edits, or kKeyEntryCount where
  // the highest entry number is one less.
  const std::vector<std::pair<const char*, std::function<void(std::vector<std::uint8_t>&)>>> damages = {
      {"empty", [](auto& b) { b.clear(); }},
      {"cut short", [](auto& b) { b.resize(b.size() - 1); }},
      {"one byte more", [](auto& b) { b.push_back(0); }},
      {"magic", [](auto& b) { b[0] ^= 1; }},
      {"version", [](auto& b) { PutU16LE(b, 4, kDraftVersion + 1); }},
      {"header size", [](auto& b) { PutU16LE(b, 6, 20); }},
      {"stated size", [](auto& b) { PutU32LE(b, 12, static_cast<std::uint32_t>(b.size() + 1)); }},
      {"more key edits than stored", [](auto& b) { PutU16LE(b, 8, 3); }},
      {"entry number 2048", [=](auto& b) { PutU16LE(b, firstKey, kKeyEntryCount); }},
      {"text past the end", [=](auto& b) { PutU32LE(b, firstKey + 18, 40000); }},
      {"a macro id of 0", [](auto& b) {
         // The macro edits follow the two key edits; the last is id 5, removed.
         PutU16LE(b, b.size() - kDraftMacroEditFixedSize, 0);
       }},
      {"an unknown macro edit kind", [](auto& b) { PutU16LE(b, b.size() - 2, 7); }},
  };
  for (const auto& [name, damage] : damages) {
    auto bytes = good;
    damage(bytes);
    EXPECT_FALSE(DecodeDraft(bytes)) << name;
  }
}

TEST_F(SessionTest, TheDraftKeepsPendingEditsForTheNextStart) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Remap(kZ)), 1);
  EXPECT_EQ(session->FindDraft(), DraftState::kNone);
  EXPECT_TRUE(WaitFor(session->SaveDraft()).Ok());
  EXPECT_TRUE(fs::exists(DraftPath()));

  // The next start: a new session finds the draft, lists it and loads it.
  session.reset();
  std::string error;
  session = std::make_unique<KeyboardSession>(MakeHidBackend("emulate:" + state, &error), events,
                                              [this](const SessionResult& r) { Deliver(r); });
  Connect();
  DraftSummary summary;
  ASSERT_EQ(session->FindDraft(&summary), DraftState::kGood);
  EXPECT_EQ(summary.keyEdits, 1u);
  EXPECT_EQ(summary.macroEdits, 0u);
  // Finding the draft only reports it; the edits arrive with LoadDraft.
  EXPECT_FALSE(session->HasPendingEdits());
  const SessionResult loaded = WaitFor(session->LoadDraft());
  EXPECT_EQ(loaded.words.front().key, "SESSION_DRAFT_LOAD_DONE");
  EXPECT_EQ(session->Key(0, KeyRowOf(kA)).value, kZ);
  EXPECT_TRUE(session->HasPendingEdits());

  // Once Apply wrote them, the draft would only offer them again.
  EXPECT_TRUE(WaitFor(session->Apply()).Ok());
  EXPECT_EQ(session->FindDraft(), DraftState::kNone);
}

TEST_F(SessionTest, ABadDraftIsRefusedWithWordsAndChangesNothing) {
  Connect();
  ASSERT_EQ(session->SetKey(0, KeyRowOf(kA), Remap(kZ)), 1);
  auto bytes = Encoded(SomeEdits());
  bytes[4] = 9;  // a version this program does not know
  WriteFile(DraftPath(), std::string(bytes.begin(), bytes.end()));
  EXPECT_EQ(session->FindDraft(), DraftState::kBad);

  const SessionResult r = WaitFor(session->LoadDraft());
  EXPECT_EQ(r.code, SessionCode::kBadFile);
  ASSERT_EQ(r.words.size(), 2u);
  EXPECT_EQ(r.words[0].key, "SESSION_DRAFT_LOAD_FAILED");
  EXPECT_EQ(r.words[1], (SessionWords{"SESSION_WHY_BAD_FILE", DraftPath()}));
  EXPECT_NE(SessionText(r, 1).find(DraftPath()), std::string::npos);
  // The draft on disk holds two key edits, so a count of 1 shows that they were not merged in.
  EXPECT_EQ(session->Pending().keys.size(), 1u);  // ours, untouched

  EXPECT_TRUE(WaitFor(session->DiscardDraft()).Ok());
  EXPECT_EQ(session->FindDraft(), DraftState::kNone);
}

}  // namespace
}  // namespace tarvolin::test
