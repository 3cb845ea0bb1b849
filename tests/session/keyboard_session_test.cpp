// The keyboard session end to end against the emulated keyboard: each request's
// success and its failures, said in words, and the pending edits kept across a
// reconnect.
#include <filesystem>
#include <string>
#include <vector>

#include "core/device/protocol.h"
#include "core/document/document_file.h"
#include "core/exchange/backup_json.h"
#include "core/exchange/json_form.h"
#include "core/lang/language.h"
#include "core/platform/atomic_file.h"
#include "core/platform/file_lock.h"
#include "session_fixture.h"
#include "support/lock_holder.h"
#include "support/wait_state.h"
#include "vkbd/fault_plan.h"

namespace tarvolin::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Drives a KeyboardSession through requests that return an id, then blocks in the fixture's
// WaitFor until the worker thread has delivered the result with that id. SetKey changes only the
// session's own view, and Apply carries the change to the keyboard, so the tests look at both
// sides. KeyboardHolds reads the keyboard by a reload, which drops pending edits, so
// HasPendingEdits has to be checked before it. Failures come from injected faults, from a second
// holder of the keyboard's lock, and from bad files or paths. WaitFor removes the result it
// returns, so an id can be waited for once.
constexpr int kProfile0 = 0;

// The ASSERT leaves only this helper: a spec that does not parse fails the test, but the caller
// runs on with no fault added.
void AddFault(vkbd::VirtualKeyboard& keyboard, const std::string& text) {
  std::string error;
  const auto spec = vkbd::ParseFaultSpec(text, &error);
  ASSERT_TRUE(spec) << error;
  keyboard.AddFault(*spec);
}

// The sentence keys of a result, in order.
std::vector<std::string> Keys(const SessionResult& r) {
  std::vector<std::string> keys;
  // Drops the second half of each sentence, such as a program's name or a path; tests that care
  // about it compare r.words instead.
  for (const auto& w : r.words) keys.push_back(w.key);
  return keys;
}

using Holder = LockHolder;

TEST_F(SessionTest, ApplyWritesThePendingEditsAndClearsThem) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  EXPECT_TRUE(session->HasPendingEdits());
  // Key already shows the edit although nothing has been sent yet.
  EXPECT_EQ(session->Key(kProfile0, KeyRowOf(kA)).value, kZ);

  const SessionResult r = WaitFor(session->Apply());
  EXPECT_TRUE(r.Ok()) << SessionText(r, 0);
  EXPECT_EQ(Keys(r), std::vector<std::string>{"SESSION_APPLY_DONE"});
  EXPECT_FALSE(session->HasPendingEdits());
  // The reload inside KeyboardHolds replaces the session's view, so kZ here comes from the
  // keyboard and not from the earlier edit.
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).value, kZ);
}

TEST_F(SessionTest, AnEditSetBackToWhatTheKeyboardHoldsIsNotPending) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  // SetKey still returns 1 for this edit. Pending means a difference from what the keyboard holds,
  // not that an edit was made.
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), KeyAssignmentEdit{}), 1);
  EXPECT_FALSE(session->HasPendingEdits());
  EXPECT_EQ(session->SetKey(kKeyTableCount, 0, Remap(kZ)), 0);  // outside the tables
}

TEST_F(SessionTest, ApplyWhileAnotherProgramHoldsTheKeyboardNamesItAndKeepsTheEdits) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  // Held by pointer so the lock can be let go in the middle of the test.
  auto holder = std::make_unique<Holder>(vkbd::EmulatedKeyboardLockPath(state));
  const SessionResult r = WaitFor(session->Apply());
  EXPECT_EQ(r.code, SessionCode::kBusy);
  ASSERT_EQ(r.words.size(), 2u);
  EXPECT_EQ(r.words[0], (SessionWords{"SESSION_APPLY_FAILED", ""}));
  EXPECT_EQ(r.words[1], (SessionWords{"SESSION_WHY_BUSY", holder->Name()}));
  for (int language : {0, 1}) {
    EXPECT_NE(SessionText(r, language).find(holder->Name()), std::string::npos) << SessionText(r, language);
  }
  // Must come before KeyboardHolds, whose reload would discard the edits and make this fail.
  EXPECT_TRUE(session->HasPendingEdits());
  // The reload in KeyboardHolds needs the keyboard too, so the lock is released first.
  holder.reset();
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).type, kAssignDefault);
}

TEST_F(SessionTest, CancelWhileWaitingForTheKeyboardWritesNothingAndTheQueueGoesOn) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  auto holder = std::make_unique<Holder>(vkbd::EmulatedKeyboardLockPath(state));
  const auto apply = session->Apply();
  // Queued behind the blocked Apply, to show that cancelling the one lets the next run.
  const auto exported = session->Export((dir / "after.tvl").string());
  // Without this wait the cancel could reach Apply while it is still queued, and the wait for the
  // lock would go untested.
  ASSERT_TRUE(WaitUntil([&] { return session->Running() == apply; }));
  EXPECT_TRUE(session->Cancel(apply));

  const SessionResult r = WaitFor(apply);
  EXPECT_EQ(r.code, SessionCode::kCancelled);
  EXPECT_EQ(Keys(r), (std::vector<std::string>{"SESSION_APPLY_FAILED", "SESSION_WHY_CANCELLED"}));
  // The holder still has the lock at this point, so the export finishes without needing it.
  EXPECT_TRUE(WaitFor(exported).Ok());
  EXPECT_TRUE(session->HasPendingEdits());
  EXPECT_FALSE(session->Cancel(apply));  // done already
  holder.reset();
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).type, kAssignDefault);
}

TEST_F(SessionTest, ApplyWithoutAnswerOrRefusedSaysSoAndKeepsTheEdits) {
  struct Case {
    const char* fault;
    SessionCode code;
    const char* why;
  };
  const Case cases[] = {
      {"noreply:40", SessionCode::kNoReply, "SESSION_WHY_NO_REPLY"},
      {"status:ff@2", SessionCode::kRefused, "SESSION_WHY_REFUSED"},
  };
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  // One SetKey serves both cases: each failed Apply leaves the edit pending for the next round.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    AddFault(*keyboard, c.fault);
    const SessionResult r = WaitFor(session->Apply());
    // Faults left over would also strike the next case or the final Apply.
    keyboard->ClearFaults();
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(Keys(r), (std::vector<std::string>{"SESSION_APPLY_FAILED", c.why}));
    EXPECT_TRUE(session->HasPendingEdits());
  }
  // No new SetKey: the edit that failed twice is the one written now.
  EXPECT_TRUE(WaitFor(session->Apply()).Ok());
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).value, kZ);
}

TEST_F(SessionTest, PendingEditsSurviveUnplugAndPlugBesideAnotherProgramsChange) {
  // Watching is not a request of the test's, so its results arrive under id 0, as does the one
  // after the replug.
  session->StartWatching();
  ASSERT_TRUE(WaitFor(0).Ok());
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);

  keyboard->Unplug();
  // The session must have noticed the loss before the keyboard changes and returns, or there might
  // be no reconnect to test.
  ASSERT_TRUE(WaitUntil([&] { return events.Gone() == 1; }));
  ChangeInKeyboard(kProfile0, kB, kQ);  // made elsewhere while we were away
  keyboard->Plug();
  const SessionResult back = WaitFor(0);
  EXPECT_EQ(back.job, SessionJob::kKeyboardBack);
  EXPECT_TRUE(back.Ok()) << SessionText(back, 0);

  EXPECT_EQ(session->Key(kProfile0, KeyRowOf(kA)).value, kZ);  // ours, still pending
  EXPECT_EQ(session->Key(kProfile0, KeyRowOf(kB)).value, kQ);  // theirs, kept
  EXPECT_TRUE(session->HasPendingEdits());
  EXPECT_TRUE(WaitFor(session->Apply()).Ok());
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).value, kZ);
  // KeyboardHolds has just reloaded, so this reads the keyboard's contents and shows that Apply
  // did not overwrite the other program's change.
  EXPECT_EQ(session->Key(kProfile0, KeyRowOf(kB)).value, kQ);
}

TEST_F(SessionTest, ReloadDiscardsThePendingEdits) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  const SessionResult r = WaitFor(session->Reload());
  // A reload also clears the edit history, and the result says so in a second sentence.
  EXPECT_EQ(Keys(r), (std::vector<std::string>{"SESSION_RELOAD_DONE", session_text::kHistoryCleared}));
  EXPECT_FALSE(session->HasPendingEdits());
  EXPECT_EQ(session->Key(kProfile0, KeyRowOf(kA)).type, kAssignDefault);
}

TEST_F(SessionTest, ResultsComeInTheOrderOfTheRequestsAndACancelledOneWritesNothing) {
  Connect();
  std::vector<SessionRequestId> ids = {
      session->Export((dir / "1.tvl").string()), session->Export((dir / "2.tvl").string()),
      session->SelectProfile(1), session->Export((dir / "3.tvl").string())};
  session->Cancel(ids[1]);  // still queued, or already done: both are told
  std::vector<SessionResult> got;
  for (const auto id : ids) got.push_back(WaitFor(id));
  {
    // Deliver appends to order on the worker thread, hence the lock. WaitFor takes results away
    // but leaves order whole, and Connect's own entries stand before the last four.
    std::lock_guard lock(mutex);
    const std::vector<SessionRequestId> tail(order.end() - 4, order.end());
    EXPECT_EQ(tail, ids);
  }
  // Holds for either outcome of the race: cancelled and no file gives true == true, finished and a
  // file gives false == false.
  EXPECT_EQ(got[1].code == SessionCode::kCancelled, !fs::exists(dir / "2.tvl"));
  EXPECT_TRUE(got[2].Ok());
  EXPECT_EQ(session->ActiveProfile(), 1);
}

TEST_F(SessionTest, ProfileSwitchAndItsRefusal) {
  Connect();
  EXPECT_TRUE(WaitFor(session->SelectProfile(2)).Ok());
  EXPECT_EQ(session->ActiveProfile(), 2);
  const SessionResult r = WaitFor(session->SelectProfile(3));
  EXPECT_EQ(r.code, SessionCode::kRefused);
  EXPECT_EQ(Keys(r), (std::vector<std::string>{"SESSION_PROFILE_FAILED", "SESSION_WHY_REFUSED"}));
}

TEST_F(SessionTest, ReportRateAndLightingTakeOnlyWhatTheKeyboardTook) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  EXPECT_TRUE(WaitFor(session->SetReportRate(2)).Ok());
  EXPECT_EQ(session->Lighting().reportRate, 2);

  const SessionResult refused = WaitFor(session->SetReportRate(9));
  EXPECT_EQ(refused.code, SessionCode::kRefused);
  EXPECT_EQ(Keys(refused), (std::vector<std::string>{"SESSION_RATE_FAILED", "SESSION_WHY_REFUSED"}));
  // The refused 9 must not reach the session's copy, which keeps the 2 accepted before.
  EXPECT_EQ(session->Lighting().reportRate, 2);

  AddFault(*keyboard, "noreply:40");
  const SessionResult lost = WaitFor(session->EditLighting({LightOp::kBrightness, 1}));
  keyboard->ClearFaults();
  EXPECT_EQ(Keys(lost), (std::vector<std::string>{"SESSION_LIGHT_FAILED", "SESSION_WHY_NO_REPLY"}));
  // Relies on the emulated keyboard not starting at brightness 1; otherwise a lost edit would look
  // like one taken.
  EXPECT_NE(session->Lighting().brightness, 1);
  EXPECT_TRUE(WaitFor(session->EditLighting({LightOp::kBrightness, 1})).Ok());
  EXPECT_EQ(session->Lighting().brightness, 1);
}

TEST_F(SessionTest, ImportExportBackupAndNewFileWithTheirFailures) {
  Connect();
  ASSERT_EQ(session->SetKey(kProfile0, KeyRowOf(kA), Remap(kZ)), 1);
  const std::string file = (dir / "mine.tvl").string();
  // Exported while the edit is still pending, so the file has to include edits not yet applied.
  const SessionResult exported = WaitFor(session->Export(file));
  EXPECT_EQ(exported.words.front(), (SessionWords{"SESSION_EXPORT_DONE", file}));
  // Drops the edit from the session, so the kZ found after the import can only have come from the
  // file.
  ASSERT_TRUE(WaitFor(session->Reload()).Ok());

  EXPECT_TRUE(WaitFor(session->Import(file)).Ok());
  // An import writes to the keyboard at once and leaves nothing for Apply.
  EXPECT_FALSE(session->HasPendingEdits());
  EXPECT_EQ(KeyboardHolds(kProfile0, kA).value, kZ);

  const std::string bad = (dir / "bad.tvl").string();
  WriteFile(bad, std::string(kBaseBlockSize, 'x'));
  const SessionResult refused = WaitFor(session->Import(bad));
  EXPECT_EQ(refused.code, SessionCode::kBadFile);
  EXPECT_EQ(refused.words.back(), (SessionWords{"PROFILE_FORMAT_ERROR", bad}));

  const std::string nowhere = (dir / "missing" / "x.tvl").string();
  // The folder "missing" does not exist. All three requests are queued before the first result is
  // awaited.
  for (const SessionRequestId id : {session->Export(nowhere), session->Backup(nowhere), session->NewFile(nowhere)}) {
    const SessionResult r = WaitFor(id);
    EXPECT_EQ(r.code, SessionCode::kSaveFailed);
    EXPECT_EQ(r.words.back(), (SessionWords{"SESSION_WHY_SAVE_FAILED", nowhere}));
  }
  // A backup is the whole keyboard, as 'tarvolinctl restore' takes it.
  ASSERT_TRUE(WaitFor(session->SelectProfile(2)).Ok());
  const std::string backup = (dir / "backup.json").string();
  EXPECT_TRUE(WaitFor(session->Backup(backup)).Ok());
  const auto json = ReadWholeFile(backup);
  ASSERT_TRUE(json);
  WholeKeyboard image;
  std::string error;
  std::vector<std::string> warnings;
  ASSERT_EQ(WholeKeyboardOfJson(*json, image, error, warnings), kJsonOk) << error;
  EXPECT_EQ(image.activeProfile, 2);
  Document doc;
  ASSERT_EQ(DecodeDocument(image.document, doc), 1);
  // The kZ written by the import above, now found in the backup's document.
  EXPECT_EQ(KeyAssignmentAt(doc, kProfile0, KeyRowOf(kA))->value, kZ);

  // A new file holds a new document, nothing of the keyboard's.
  const std::string fresh = (dir / "fresh.tvl").string();
  EXPECT_EQ(WaitFor(session->NewFile(fresh)).words.front(), (SessionWords{"SESSION_NEW_FILE_DONE", fresh}));
  Document empty;
  ASSERT_EQ(ReadDocumentFile(fresh, empty), 1);
  // The keyboard still holds kZ for this key, so a default here proves the file was not filled
  // from it.
  EXPECT_EQ(KeyAssignmentAt(empty, kProfile0, KeyRowOf(kA))->type, kAssignDefault);
}

TEST_F(SessionTest, EnterBootThenTheKeyboardNoLongerAnswers) {
  Connect();
  EXPECT_TRUE(WaitFor(session->EnterBoot()).Ok());
  // Switching to profile 1 works in the other tests, so the silence comes from the boot request
  // before it.
  const SessionResult r = WaitFor(session->SelectProfile(1));
  EXPECT_EQ(r.code, SessionCode::kNoReply);
}

TEST_F(SessionTest, EveryJobAndReasonHasWordsInBothLanguages) {
  // Sentence keys listed by hand, beside those the two loops collect from jobs and codes.
  std::vector<std::string> keys = {"SESSION_APPLY_NOT_KEPT", session_text::kWhyCannotOpen, session_text::kWhyNotConfig,
                                   session_text::kWhyFileFault, session_text::kBackupKept, session_text::kBackupNotKept,
                                   session_text::kHistoryCleared, session_text::kWhyMacroInUse,
                                   "SESSION_WHY_TOO_MANY_MACROS", "SESSION_WHY_NO_BACKUP"};
  // kRedo and, below, kBadFile serve as the upper ends of their enums: a value added after either
  // is not checked until the bound moves.
  for (int job = 0; job <= static_cast<int>(SessionJob::kRedo); ++job) {
    const JobWords w = WordsOfJob(static_cast<SessionJob>(job));
    keys.insert(keys.end(), {w.done, w.failed});
  }
  for (int code = 1; code <= static_cast<int>(SessionCode::kBadFile); ++code) {
    keys.push_back(WhyWords(static_cast<SessionCode>(code), "x", "y").key);
  }
  // The loop passes a name for the program; this asks for the busy sentence when there is none to
  // give.
  keys.push_back(WhyWords(SessionCode::kBusy, "", "").key);
  for (const auto& key : keys) {
    ASSERT_FALSE(key.empty());
    const std::string en = LoadLangText(key, 0), zh = LoadLangText(key, 1);
    EXPECT_NE(en, kMissingText) << key;
    EXPECT_NE(zh, kMissingText) << key;
    // Catches an English text copied into the Chinese file untranslated.
    EXPECT_NE(en, zh) << key;
  }
  // Built by hand, without a keyboard, to fix the joined text: English puts a space between
  // sentences, Chinese none, and the program's name lands inside the second.
  SessionResult r;
  r.words = {{"SESSION_APPLY_FAILED", ""}, {"SESSION_WHY_BUSY", "tarvolinctl (pid 42)"}};
  EXPECT_EQ(SessionText(r, 0),
            "Your changes were not written to the keyboard. They are kept, and Apply sends them again. "
            "Another program is using the keyboard: tarvolinctl (pid 42). Try again when it has finished.");
  EXPECT_EQ(SessionText(r, 1),
            "修改未写入键盘。修改仍然保留，点击“应用”可再次写入。另一个程序正在使用键盘：tarvolinctl (pid "
            "42)。请在它结束后重试。");
}

}  // namespace
}  // namespace tarvolin::test
