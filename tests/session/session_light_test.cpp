// The lighting through the keyboard session: the read of a profile makes it the
// one that edits write, a keyboard that does not answer a read offers no effect,
// and a failed edit says whether any of it went out to the keyboard.
#include <string>

#include "core/lighting/effect_table.h"
#include "core/lighting/light_ops.h"
#include "core/lighting/light_record.h"
#include "session_fixture.h"
#include "support/lock_holder.h"
#include "support/wait_state.h"
#include "vkbd/fault_plan.h"

namespace tarvolin::test {
namespace {

constexpr int kKeyQControl = 1044;

void AddLightFault(vkbd::VirtualKeyboard& keyboard, const std::string& text) {
  std::string error;
  const auto spec = vkbd::ParseFaultSpec(text, &error);
  ASSERT_TRUE(spec) << error;
  keyboard.AddFault(*spec);
}

TEST_F(SessionTest, ReadingAProfilesLightingMakesItTheProfileEditsWrite) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting(2)).Ok());
  EXPECT_EQ(session->Lighting().SelectedProfile, 2);
  const auto before = keyboard->Model().Snapshot().params;
  const int other = session->Lighting().brightness == 1 ? 2 : 1;
  ASSERT_TRUE(WaitFor(session->EditLighting({LightOp::kBrightness, other})).Ok());
  auto after = keyboard->Model().Snapshot().params;
  const std::size_t field = RecordOffset(2) + kRecBrightness;
  EXPECT_EQ(after[field], other);
  after[field] = before[field];
  EXPECT_EQ(after, before) << "nothing else changed, no other profile's record";
  // A read without a profile keeps the one chosen; one outside 0..2 too.
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  ASSERT_TRUE(WaitFor(session->ReadLighting(3)).Ok());
  EXPECT_EQ(session->Lighting().SelectedProfile, 2);
  EXPECT_EQ(session->Lighting().brightness, other);
}

// A click made while the window is still reading the keyboard: the edit is made
// against the lighting the keyboard holds (read first), not refused against a
// mirror that was never read.
TEST_F(SessionTest, AnEditBeforeTheLightingWasReadIsMadeOnWhatTheKeyboardHolds) {
  ASSERT_TRUE(keyboard->Edit([](vkbd::FirmwareMemory& m) { m.params[RecordOffset(0) + kRecEffect] = kEffectUserKeys; }));
  Connect();
  ASSERT_TRUE(session->Lighting().effectList.empty());
  const SessionResult r = WaitFor(session->EditLighting({LightOp::kAllKeys, 1}));
  ASSERT_TRUE(r.Ok()) << SessionText(r, 0);
  EXPECT_EQ(session->Lighting().effect, kEffectUserKeys);
  EXPECT_TRUE(LightIsLit(session->Lighting(), kKeyQControl));
}

TEST_F(SessionTest, AKeyboardThatDoesNotAnswerTheLightingReadOffersNoEffect) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  ASSERT_FALSE(session->Lighting().effectList.empty());
  // Another program holds the keyboard and the wait is cancelled: nothing was
  // read, and what the mirror knew stays.
  {
    LockHolder holder(vkbd::EmulatedKeyboardLockPath(state));
    const SessionRequestId id = session->ReadLighting();
    ASSERT_TRUE(WaitUntil([&] { return session->Running() == id; }));
    session->Cancel(id);
    EXPECT_EQ(WaitFor(id).code, SessionCode::kCancelled);
  }
  EXPECT_FALSE(session->Lighting().effectList.empty());
  AddLightFault(*keyboard, "noreply:4");  // every attempt of the lock's claim
  const SessionResult r = WaitFor(session->ReadLighting());
  EXPECT_EQ(r.code, SessionCode::kNoReply);
  EXPECT_TRUE(session->Lighting().effectList.empty());
  EXPECT_FALSE(EffectOffered(session->Lighting(), kEffectDefault));
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  EXPECT_FALSE(session->Lighting().effectList.empty());
}

TEST_F(SessionTest, AFailedLightingEditSaysWhetherAnyOfItWentOut) {
  Connect();
  ASSERT_TRUE(WaitFor(session->ReadLighting()).Ok());
  ASSERT_NE(session->Lighting().effect, kEffectUserKeys);
  struct Case {
    const char* name;
    const char* fault;  // "" for none
    LightOp op;
    int value;  // -1: a brightness the keyboard does not hold
    SessionCode code;
    bool sent;
  };
  const Case cases[] = {
      {"key outside the per-key effect", "", LightOp::kToggleKey, kKeyQControl, SessionCode::kRefused, false},
      {"no such report rate", "", LightOp::kReportRate, 9, SessionCode::kRefused, false},
      {"the keyboard refuses the write", "status:fe@3", LightOp::kBrightness, -1, SessionCode::kRefused, true},
      {"no answer to the claim", "noreply:4", LightOp::kBrightness, -1, SessionCode::kNoReply, false},
      {"written", "", LightOp::kBrightness, -1, SessionCode::kOk, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (*c.fault != '\0') AddLightFault(*keyboard, c.fault);
    const int value = c.value >= 0 ? c.value : (session->Lighting().brightness == 1 ? 2 : 1);
    const SessionResult r = WaitFor(session->EditLighting({c.op, value}));
    keyboard->ClearFaults();
    EXPECT_EQ(r.code, c.code) << SessionText(r, 0);
    EXPECT_EQ(r.sent, c.sent);
  }
}

}  // namespace
}  // namespace tarvolin::test
