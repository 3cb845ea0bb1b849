// The main window driven by control id on the offscreen platform, against the
// in-process virtual keyboard with the core's own threads running.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <filesystem>
#include <fstream>

#include "core/document/document_keys.h"
#include "core/app/app_settings.h"
#include "core/app/instance_messages.h"
#include "core/device/connection.h"
#include "core/device/consumer_listener.h"
#include "core/document/document_file.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "core/document/document_keys.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_ops.h"
#include "support/qt_wait.h"
#include "core/lang/language.h"
#include "support/keyboard_change.h"
#include "support/lock_holder.h"
#include "support/temp_dir.h"
#include "ui/common/texts.h"
#include "ui/dialogs/about_box.h"
#include "ui/main_window/apply_progress_view.h"
#include "ui/main_window/key_cap_button.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/dialogs/profile_dialog.h"
#include "ui/main_window/tray_icon.h"
#include "vkbd/fault_plan.h"
#include "window_fixture.h"

namespace tarvolin::ui::test {
namespace {

std::uint8_t ActiveProfileOf(vkbd::VirtualKeyboard& keyboard) {
  return keyboard.Model().Snapshot().info[10];
}

class MainWindowTest : public WindowTest {
 protected:
  // The profile manager wired as the program wires it.
  ProfileDialogContext ManagerContext(FileChooser& files) {
    return {*window,
            GetAppPaths(),
            files,
            [] { return 0; },
            {},
            [this] { return session->Connected() ? session->ActiveProfile() : -1; },
            [this](int profile, std::function<void(bool)> done) {
              window->SelectProfileButton(profile, std::move(done));
            },
            [this](const std::string& path, std::function<void(bool)> done) {
              window->RequestFor(session->NewFile(path), false, std::move(done));
            }};
  }
};

TEST_F(MainWindowTest, FirstConnectionShowsTheWindowWithTheKeyboardsProfile) {
  vkbd::FactoryOptions options;
  options.activeProfile = 1;
  keyboard = vkbd::MakeMemoryKeyboard(options);
  Connect();
  EXPECT_TRUE(window->Initialised());
  EXPECT_TRUE(Button(kIdProfile2)->IsSelected());
  EXPECT_FALSE(Button(kIdProfile1)->IsSelected());
  EXPECT_FALSE(window->PendingChanges());
  EXPECT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_FALSE(window->windowTitle().isEmpty());
  EXPECT_NE(window->windowTitle(), QStringLiteral("#Error"));
  // The key view: every key button carries its name as tooltip.
  EXPECT_EQ(Button(CapsButton())->TooltipText(), QStringLiteral("Caps Lock"));
}

TEST_F(MainWindowTest, ProfileButtonSwitchesTheKeyboardTheSameProfileOnlyRereads) {
  Connect();
  Click(kIdProfile3);
  Settle();
  EXPECT_EQ(ActiveProfileOf(*keyboard), 2);
  EXPECT_TRUE(Button(kIdProfile3)->IsSelected());
  EXPECT_FALSE(Button(kIdProfile1)->IsSelected());
  EXPECT_EQ(window->Lighting().SelectedProfile(), 2);

  std::vector<std::uint8_t> commands;
  keyboard->SetFrameObserver([&](Bytes frame) { commands.push_back(frame[3]); });
  Click(kIdProfile3);
  Settle();
  keyboard->SetFrameObserver({});
  EXPECT_FALSE(commands.empty());
  // Reads only: no profile write, no key page, no macro area.
  for (std::uint8_t c : commands) {
    EXPECT_TRUE(c != kCmdWriteInfo && c != kCmdWriteKeyPage && c != kCmdWriteMacroArea && c != kCmdWriteParams &&
                c != kCmdWriteBank && c != kCmdReadKeyPage && c != kCmdReadMacroArea)
        << int(c);
  }
  EXPECT_EQ(ActiveProfileOf(*keyboard), 2);
}

TEST_F(MainWindowTest, AFreshStartSwitchesProfilesWithoutAskingThoughTheManagerWasNeverOpened) {
  // As the program runs: the profile manager installed, never opened, nothing edited.
  FileChooser files;
  MakeWindow();
  ProfileDialog manager(ManagerContext(files), window.get());
  window->SetProfileManager(&manager);
  StartThreads();
  ASSERT_EVENTUALLY(window->isVisible(), kWaitMs);
  // The profiles wait for the first read, as the user sees them greyed till then.
  ASSERT_EVENTUALLY(Shown(), kWaitMs);
  ASSERT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_FALSE(window->HasPendingChanges());
  Click(kIdProfile2);
  Settle();
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_EQ(ActiveProfileOf(*keyboard), 1);
  EXPECT_TRUE(Button(kIdProfile2)->IsSelected());
  window->SetProfileManager(nullptr);
}

TEST_F(MainWindowTest, SwitchWithPendingEditsAsksAppliesOrDiscardsThenSwitches) {
  for (const bool apply : {true, false}) {
    SCOPED_TRACE(apply);
    Connect();
    AssignCapsToCtrl(0);
    prompts.questions.clear();
    prompts.answer = apply;
    Click(kIdProfile2);
    ASSERT_EVENTUALLY(ActiveProfileOf(*keyboard) == 1 && !window->Busy(), kWaitMs);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(Button(kIdProfile2)->IsSelected());
    EXPECT_FALSE(window->PendingChanges());
    // Profile 1's Caps Lock: written by Apply, or dropped with the edit.
    EXPECT_EQ(session->Key(0, KeyRowOf(kCapsLock)).type, apply ? kAssignSingleKey : kAssignDefault);
    TearDown();
    SetUp();
  }
}

// The profile manager's OK meets edits not applied yet as the profile buttons
// do: the same question, Yes applies them first, No drops them; the manager
// closes once the keyboard switched. Its active row ticked switches nothing and
// keeps the edits.
TEST_F(MainWindowTest, TheManagersOkAsksAboutEditsAsTheProfileButtonsDo) {
  const struct {
    const char* what;
    int row;
    bool yes;
    int profile;          // the keyboard's active profile after
    std::uint16_t caps;   // profile 1's Caps Lock after: written, dropped or still pending
    bool stillPending;
  } cases[] = {
      {"Yes", 1, true, 1, kAssignSingleKey, false},
      {"No", 1, false, 1, kAssignDefault, false},
      {"the active row", 0, true, 0, kAssignSingleKey, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileChooser files;
    Connect();
    auto manager = std::make_unique<ProfileDialog>(ManagerContext(files), window.get());
    window->SetProfileManager(manager.get());
    AssignCapsToCtrl(0);
    prompts.questions.clear();
    prompts.answer = c.yes;
    manager->Initialise();
    manager->show();
    manager->List().topLevelItem(c.row)->setCheckState(0, Qt::Checked);
    FindControl<QAbstractButton>(manager.get(), kIdOk)->click();
    ASSERT_EVENTUALLY(!manager->isVisible() && !window->Busy(), kWaitMs);
    EXPECT_EQ(prompts.questions,
              c.stillPending ? std::vector<std::string>{} : std::vector<std::string>{"PROFILE_SELECT_PROMPT"});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(ActiveProfileOf(*keyboard), c.profile);
    EXPECT_TRUE(Button(kProfileButtons[c.profile])->IsSelected());
    EXPECT_EQ(window->PendingChanges(), c.stillPending);
    EXPECT_EQ(session->Key(0, KeyRowOf(kCapsLock)).type, c.caps);
    window->SetProfileManager(nullptr);
    manager.reset();  // before the window, its parent
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindowTest, SwitchWithoutAnswerSaysSoAndKeepsTheProfileButtons) {
  Connect();
  std::string error;
  auto fault = vkbd::ParseFaultSpec("noreply:40", &error);
  ASSERT_TRUE(fault) << error;
  keyboard->AddFault(*fault);
  Click(kIdProfile3);
  Settle();
  keyboard->ClearFaults();
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_PROFILE_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(Q(LoadLangText("SESSION_WHY_NO_REPLY", 0))));
  EXPECT_EQ(ActiveProfileOf(*keyboard), 0);
  EXPECT_FALSE(Button(kIdProfile3)->IsSelected());
}

// The profile follow's tray notice waits for this answer, not for a look at the
// active profile right after asking (the switch is the session's job).
TEST_F(MainWindowTest, ASwitchTellsWhetherTheKeyboardMadeIt) {
  struct Case {
    const char* what;
    int profile;
    const char* fault;  // "" none
    bool editorOpen;
    bool switched;
  };
  const Case cases[] = {
      {"another profile", 1, "", false, true},
      {"the active one", 0, "", false, false},
      {"no reply", 2, "noreply:40", false, false},
      {"the key editor open", 1, "", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Connect();
    if (*c.fault) {
      std::string error;
      auto fault = vkbd::ParseFaultSpec(c.fault, &error);
      ASSERT_TRUE(fault) << error;
      keyboard->AddFault(*fault);
    }
    editor.open = c.editorOpen;
    std::vector<bool> told;
    window->SelectProfileButton(c.profile, [&](bool switched) { told.push_back(switched); });
    ASSERT_EVENTUALLY(!told.empty(), kWaitMs);
    Settle();
    keyboard->ClearFaults();
    EXPECT_EQ(told, std::vector<bool>{c.switched});
    EXPECT_EQ(ActiveProfileOf(*keyboard), c.switched ? c.profile : 0);
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindowTest, ReloadFromKeyboardAsksThenDiscardsTheEdits) {
  Connect();
  AssignCapsToCtrl(0);
  prompts.answer = false;
  window->Command(kCmdReload);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_RELOAD"});
  EXPECT_FALSE(window->Busy());
  EXPECT_TRUE(window->PendingChanges());
  prompts.answer = true;
  window->Command(kCmdReload);
  Settle();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(window->PendingChanges());
  EXPECT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
}

TEST_F(MainWindowTest, AStopSignalKeepsTheEditsInADraftTheNextStartOffersBack) {
  for (const bool load : {true, false}) {
    SCOPED_TRACE(load);
    ended = 0;
    prompts = {};
    Connect();
    AssignCapsToCtrl(0);
    window->StopRequested();
    ASSERT_EVENTUALLY_EQ(ended, 1, kWaitMs);
    ASSERT_EQ(session->FindDraft(), DraftState::kGood);
    TearDown();
    SetUp();

    // The next start: asked once the keyboard is read.
    prompts.answer = load;
    Connect();
    ASSERT_EVENTUALLY(!prompts.questions.empty() && !window->Busy(), kWaitMs);
    EXPECT_EQ(prompts.questions, std::vector<std::string>{"SESSION_DRAFT_OFFER"});
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(window->PendingChanges(), load);
    EXPECT_EQ(Button(kIdApply)->isEnabled(), load);
    EXPECT_EQ(window->KeyButtonOf(CapsButton())->IsSelected(), load);
    if (load) {
      Click(kIdApply);  // written: the draft has done its work
      Settle();
      EXPECT_EQ(session->Key(0, KeyRowOf(kCapsLock)).value, kLeftCtrl);
    }
    EXPECT_EQ(session->FindDraft(), DraftState::kNone);
    TearDown();
    SetUp();
  }
}

TEST_F(MainWindowTest, AStopSignalWithNothingPendingEndsAtOnceWithoutADraft) {
  Connect();
  window->StopRequested();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(session->FindDraft(), DraftState::kNone);
}

TEST_F(MainWindowTest, RefusedSwitchKeepsTheProfileButtons) {
  Connect();
  editor.open = true;  // the key editor is open: no switch
  Click(kIdProfile2);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"PROFILE_SEELCT_PROMPT2"});
  EXPECT_EQ(ActiveProfileOf(*keyboard), 0);
  EXPECT_TRUE(Button(kIdProfile1)->IsSelected());
  EXPECT_FALSE(Button(kIdProfile2)->IsSelected());
  EXPECT_EQ(window->Lighting().SelectedProfile(), 1);  // it follows the button pressed
}

TEST_F(MainWindowTest, AssignedKeysAreSelectedAndCarryTheirLegend) {
  Connect();
  AssignCapsToCtrl(0);
  KeyCapButton* caps = window->KeyButtonOf(CapsButton());
  ASSERT_NE(caps, nullptr);
  EXPECT_TRUE(caps->IsSelected());
  EXPECT_TRUE(caps->TooltipText().startsWith(QStringLiteral("Caps Lock")));
  EXPECT_FALSE(caps->Legend().isEmpty());
  EXPECT_TRUE(QStringLiteral("Left Ctrl").contains(caps->Legend()) || caps->Legend().contains(QStringLiteral("Ctrl")))
      << caps->Legend().toStdString();
  EXPECT_TRUE(window->KeyButtonOf(*ControlOfKeyCode(0x1E))->Legend().isEmpty());
}

TEST_F(MainWindowTest, DefaultAnsweredNoChangesNothingYesClearsAndApplies) {
  Connect();
  AssignCapsToCtrl(0);
  Click(kIdApply);
  Settle();
  ASSERT_FALSE(window->PendingChanges());
  const auto before = keyboard->Model().Snapshot();

  prompts.answer = false;
  Click(kIdDefault);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_DEFAULT"});
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_TRUE(keyboard->Model().Snapshot() == before);

  prompts.answer = true;
  Click(kIdDefault);
  Settle();
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_FALSE(window->PendingChanges());  // applied
  const auto after = keyboard->Model().Snapshot();
  EXPECT_NE(after.pages[0], before.pages[0]);
  // With the panel closed the lighting is not touched.
  EXPECT_EQ(after.params, before.params);
  EXPECT_EQ(after.banks, before.banks);
  EXPECT_EQ(session->Key(0, KeyRowOf(kCapsLock)).type, kAssignDefault);
}

TEST_F(MainWindowTest, ApplyClearsPendingWritesTheKeyboardAndRunsTheIndicator) {
  Connect();
  AssignCapsToCtrl(0);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  const auto before = keyboard->Model().Snapshot().pages[0];
  Click(kIdApply);
  // Busy at once: the picture runs and what would conflict is off; the window answers.
  auto* progress = FindControl<ApplyProgressView>(window.get(), kIdProgress);
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(window->Busy());
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->Running());
  for (int id : {kIdApply, kIdOk, kIdDefault, kIdProfile2, kIdReport2, kIdMenu}) EXPECT_FALSE(Button(id)->isEnabled()) << id;
  EXPECT_TRUE(Button(kIdCancel)->isEnabled());
  Settle();
  EXPECT_FALSE(window->PendingChanges());
  EXPECT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_TRUE(Button(kIdOk)->isEnabled());
  EXPECT_NE(keyboard->Model().Snapshot().pages[0], before);
  EXPECT_FALSE(progress->isVisible());
  EXPECT_FALSE(progress->Running());
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(MainWindowTest, ApplyWithNoReplySaysSoKeepsApplyLitAndOkDoesNotHide) {
  Connect();
  AssignCapsToCtrl(0);
  std::string error;
  auto fault = vkbd::ParseFaultSpec("noreply:40", &error);
  ASSERT_TRUE(fault) << error;
  keyboard->AddFault(*fault);
  Click(kIdOk);
  Settle();
  keyboard->ClearFaults();
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_APPLY_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(Q(LoadLangText("SESSION_WHY_NO_REPLY", 0)))) << prompts.texts[0].toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
}

TEST_F(MainWindowTest, ApplyWhileAnotherProgramHoldsTheKeyboardNamesItAndOkDoesNotHide) {
  UseStateFile();
  Connect();
  AssignCapsToCtrl(0);
  tarvolin::test::LockHolder holder(vkbd::EmulatedKeyboardLockPath(state));
  Click(kIdOk);
  // The window answers while the session waits for the keyboard.
  EXPECT_TRUE(window->Busy());
  QTest::qWait(50);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EVENTUALLY(!window->Busy(), 3 * kWaitMs);
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_APPLY_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(QString::fromStdString(holder.Name()))) << prompts.texts[0].toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->PendingChanges());
}

TEST_F(MainWindowTest, CancelWhileApplyWaitsForTheKeyboardWritesNothing) {
  UseStateFile();
  Connect();
  AssignCapsToCtrl(0);
  const auto before = keyboard->Model().Snapshot().pages[0];
  tarvolin::test::LockHolder holder(vkbd::EmulatedKeyboardLockPath(state));
  Click(kIdApply);
  ASSERT_TRUE(tarvolin::test::WaitUntil([&] { return session->Running() != 0; }));
  Click(kIdCancel);
  Settle();
  EXPECT_TRUE(prompts.messages.empty());  // the user's own choice
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  EXPECT_EQ(keyboard->Model().Snapshot().pages[0], before);
}

// A profile is one action for its button and its tray entry: neither chooses
// while a request waits for the keyboard, nor while no keyboard is there.
TEST_F(MainWindowTest, AProfileButtonAndItsTrayEntryAreOneActionThatWaitsForTheKeyboard) {
  UseStateFile();
  Connect();
  QAction* tray = nullptr;
  for (QAction* action : window->Tray().Menu()->actions()) {
    if (action->data().toInt() == kIdProfile2) tray = action;
  }
  ASSERT_NE(tray, nullptr);
  const auto both = [&](bool enabled) { return tray->isEnabled() == enabled && Button(kIdProfile2)->isEnabled() == enabled; };
  EXPECT_TRUE(both(true));

  AssignCapsToCtrl(0);
  tarvolin::test::LockHolder holder(vkbd::EmulatedKeyboardLockPath(state));
  Click(kIdApply);
  ASSERT_TRUE(tarvolin::test::WaitUntil([&] { return session->Running() != 0; }));
  EXPECT_TRUE(both(false));
  tray->trigger();  // taken for nothing while disabled
  Click(kIdCancel);
  Settle();
  EXPECT_TRUE(both(true));
  EXPECT_EQ(session->ActiveProfile(), 0);

  keyboard->Unplug();
  ASSERT_EVENTUALLY(!window->isVisible(), kWaitMs);
  EXPECT_TRUE(both(false));
}

// Another program (tarvolinctl) changed the keyboard while the window was behind
// others: coming to the front shows it, and the edits not applied stay.
TEST_F(MainWindowTest, AnotherProgramsChangeShowsWhenTheWindowComesToTheFrontAndTheEditsStay) {
  Connect();
  AssignCapsToCtrl(0);
  const int a = *ControlOfKeyCode(0x1E);
  ASSERT_TRUE(tarvolin::test::ChangeKeyInKeyboard(*keyboard, 0, 0x1E, 0x30));
  EXPECT_FALSE(window->KeyButtonOf(a)->IsSelected());
  // The keyboard was read at the start, just now: coming to the front reads it
  // once that is a while ago.
  const int views = window->ViewsShown();
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(window.get(), &activate);
  QTest::qWait(300);
  EXPECT_EQ(window->ViewsShown(), views);
  QTest::qWait(kRefreshGapMs);
  QApplication::sendEvent(window.get(), &activate);
  ASSERT_EVENTUALLY(window->ViewsShown() > views, kWaitMs);
  EXPECT_TRUE(window->KeyButtonOf(a)->IsSelected());
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_FALSE(window->Busy());  // a look, not work the window waits for
  EXPECT_TRUE(prompts.messages.empty());

  // Coming to the front again at once reads nothing more.
  QApplication::sendEvent(window.get(), &activate);
  QTest::qWait(300);
  EXPECT_EQ(window->ViewsShown(), views + 1);
}

TEST_F(MainWindowTest, FlipStoredAsOneSwapsF1ToF4ForD1ToD6AtStart) {
  WriteProfileString(kProfilesSection, "Flip", "1");
  MakeWindow();
  for (int i = 0; i < kFlippedFKeyCount; ++i) EXPECT_FALSE(Button(kIdFirstF + i)->isEnabled()) << i;
  for (int i = 0; i < kDKeyCount; ++i) EXPECT_TRUE(Button(kIdFirstD + i)->isEnabled()) << i;
  EXPECT_EQ(window->Flip(), 1);
  window->Command(kIdFlip1);
  EXPECT_EQ(window->Flip(), 0);
  EXPECT_EQ(GetProfileString(kProfilesSection, "Flip"), "0");
  for (int i = 0; i < kFlippedFKeyCount; ++i) EXPECT_TRUE(Button(kIdFirstF + i)->isEnabled()) << i;
  for (int i = 0; i < kDKeyCount; ++i) EXPECT_FALSE(Button(kIdFirstD + i)->isEnabled()) << i;
  WriteProfileString(kProfilesSection, "Flip", "0");
}

// Neither closes the window; Return on a focused button presses that button
// (keyboard_use_test.cpp), and Escape does nothing anywhere.
TEST_F(MainWindowTest, EnterAndEscapeDoNothingToTheWindow) {
  Connect();
  for (QWidget* target : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(Button(kIdApply)),
                          static_cast<QWidget*>(Button(CapsButton()))}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      if (key != Qt::Key_Escape && target == Button(CapsButton())) continue;
      QTest::keyClick(target, key);
      QCoreApplication::processEvents();
      EXPECT_TRUE(window->isVisible()) << key;
    }
  }
  EXPECT_TRUE(editor.openings.empty());
}

TEST_F(MainWindowTest, KeyClicksOpenTheEditorWithSlotAndMacroFlag) {
  Connect();
  Click(1002);  // G3
  Click(kIdG9);
  Click(kIdMacro);  // the Macro button, not G9, is the one lit while macros are edited
  Click(CapsButton());
  Click(kIdFn);  // panel closed: nothing
  const std::vector<FakeKeyEditor::Opening> expected = {
      {258, 1002, false}, {264, kIdG9, true}, {264, kIdMacro, true}, {kCapsLock, CapsButton(), false}};
  EXPECT_EQ(editor.openings, expected);
}

TEST_F(MainWindowTest, DeviceGoneClosesTheAboutBoxHidesTheWindowAndShowsTheAbsentIcon) {
  Connect();
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconPresent, kWaitMs);
  editor.open = true;
  editor.aways.clear();
  window->OpenAbout();
  QPointer<AboutBox> about = window->About();
  ASSERT_TRUE(about);
  keyboard->Unplug();
  ASSERT_EVENTUALLY(!window->isVisible(), kWaitMs);
  // The key editor is not closed (a recording in it would be lost): it is told.
  EXPECT_TRUE(editor.closes.empty());
  EXPECT_TRUE(editor.open);
  EXPECT_EQ(editor.aways, std::vector<bool>{true});
  ASSERT_EVENTUALLY(!about || !about->isVisible(), kWaitMs);
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconAbsent, kWaitMs);
}

TEST_F(MainWindowTest, TrayIconFollowsConnectionAndTheKeyboardsAlertUsages) {
  Connect();
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconPresent, kWaitMs);
  ASSERT_TRUE(keyboard->SendConsumer(kUsageIconAlert));
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconAlert, kWaitMs);
  ASSERT_TRUE(keyboard->SendConsumer(kUsageIconNormal));
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconPresent, kWaitMs);
  keyboard->Unplug();
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconAbsent, kWaitMs);
  EXPECT_EQ(window->Tray().Tooltip(), QStringLiteral("Tarvolin keyboard settings"));
}

TEST_F(MainWindowTest, GKeyStateMessageSelectsAssignedGButtons) {
  Connect();
  EditKeys([](Document& d) {
    for (std::size_t g = 0; g < kGKeyButtonCount; ++g) *KeyAssignmentAt(d, 0, GKeyIndex(g)) = {};
    KeyAssignmentAt(d, 0, GKeyIndex(2))->type = kAssignMediaKey;
  });
  EXPECT_TRUE(DispatchInstanceMessage(*bridge, kGKeyStateMessage));
  for (std::size_t g = 0; g < kGKeyButtonCount; ++g) {
    EXPECT_EQ(Button(GKeyButtons()[g])->IsSelected(), g == 2) << g;
  }
  // A wrong guard is ignored.
  EXPECT_FALSE(DispatchInstanceMessage(*bridge, {MSG_GKEY_STATE, kShowMainGuard, 0}));
}

TEST_F(MainWindowTest, AboutBoxOpenedTwiceIsOneBox) {
  MakeWindow();
  window->Command(kCmdAbout);
  window->Command(kCmdAbout);
  int boxes = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (qobject_cast<AboutBox*>(w) && w->isVisible()) ++boxes;
  }
  EXPECT_EQ(boxes, 1);
  ASSERT_TRUE(window->About());
  EXPECT_EQ(window->About()->windowTitle(), QStringLiteral("About Tarvolin"));
  window->About()->close();
  ASSERT_EVENTUALLY(!window->About(), kWaitMs);
  window->Command(kCmdAbout);
  EXPECT_TRUE(window->About());
  window->About()->close();
}

TEST_F(MainWindowTest, ReportRateButtonWritesTheKeyboardAndShowsTheChoice) {
  Connect();
  Click(kIdReport3);
  Settle();
  EXPECT_TRUE(Button(kIdReport3)->IsSelected());
  EXPECT_FALSE(Button(kIdReport1)->IsSelected());
  LightState fresh;
  fresh.SelectedProfile = 0;
  ASSERT_EQ(LightReadAll(fresh, *link), DEV_OK);
  EXPECT_EQ(fresh.reportRate, 2);
}

// Opened with no keyboard, the window says why over the key view and fills
// itself when the keyboard comes.
TEST_F(MainWindowTest, ShowWithoutKeyboardOpensTheWindowSayingWhyAndFillsItWhenItComes) {
  keyboard->Unplug();
  MakeWindow();
  StartThreads();
  window->Command(kCmdShow);
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(prompts.messages.empty());
  auto* note = FindControl<QLabel>(window.get(), kIdAwayNote);
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), LangText("MAIN_NO_DEVICE_PROMPT", 0));
  EXPECT_TRUE(window->rect().contains(note->geometry()));
  EXPECT_FALSE(Button(kIdProfile2)->isEnabled());

  keyboard->Plug();
  ASSERT_EVENTUALLY(Shown() && session->Connected(), kWaitMs);
  EXPECT_FALSE(note->isVisible());
  EXPECT_TRUE(Button(kIdProfile2)->isEnabled());
  EXPECT_TRUE(window->isVisible());
}

// Where the desktop shows no tray icons the program never vanishes: an unplug
// keeps the window up, saying the keyboard is away.
TEST_F(MainWindowTest, WithoutATrayUnplugKeepsTheWindowUpSayingTheKeyboardIsAway) {
  trayThere = false;
  Connect();
  auto* note = FindControl<QLabel>(window.get(), kIdAwayNote);
  ASSERT_NE(note, nullptr);
  EXPECT_FALSE(note->isVisible());
  keyboard->Unplug();
  ASSERT_EVENTUALLY(note->isVisible(), kWaitMs);
  EXPECT_TRUE(window->isVisible());
  keyboard->Plug();
  ASSERT_EVENTUALLY(!note->isVisible(), kWaitMs);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindowTest, ExitRefusedByTheEditorKeepsTheProgramHidden) {
  Connect();
  editor.open = true;
  editor.refuse = true;
  EXPECT_FALSE(window->ExitSequence());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(released, 0);
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(window->Tray().Created());
  editor.refuse = false;
  window->Command(kIdClose);
  EXPECT_EQ(released, 1);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(window->Tray().Created());
}

TEST_F(MainWindowTest, ExportAndImportThroughTheFileMenuCommands) {
  Connect();
  AssignCapsToCtrl(0);
  const auto file = dir.path() / "keys.tvl";
  prompts.file = QString::fromStdString(file.string());
  window->Command(kCmdExport);
  Settle();
  // Export says where it wrote.
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_EXPORT_DONE"});
  EXPECT_TRUE(prompts.texts[0].contains(prompts.file));
  ASSERT_TRUE(std::filesystem::exists(file));
  prompts.messages.clear();
  prompts.texts.clear();

  // A failed export says so, naming the file.
  const std::string missing = (dir.path() / "missing" / "x.tvl").string();
  prompts.file = QString::fromStdString(missing);
  window->Command(kCmdExport);
  Settle();
  ASSERT_EQ(prompts.messages, std::vector<std::string>{"SESSION_EXPORT_FAILED"});
  EXPECT_TRUE(prompts.texts[0].contains(QString::fromStdString(missing)));

  // Import writes all three profiles and rebuilds the view; edits not applied
  // yet are asked about first, and answered No they go with the rest.
  Click(kIdApply);
  Settle();
  prompts.messages.clear();
  EditKeys([](Document& d) { *KeyAssignmentAt(d, 0, KeyRowOf(kCapsLock)) = {}; });
  ASSERT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
  ASSERT_TRUE(window->PendingChanges());
  prompts.answer = false;
  prompts.file = QString::fromStdString(file.string());
  window->Command(kCmdImport);
  Settle();
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_IMPORT_PENDING"});
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"SESSION_IMPORT_DONE"});
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_FALSE(window->PendingChanges());

  // A bad file changes nothing and says why.
  const auto bad = dir.path() / "bad.tvl";
  std::ofstream(bad) << "not a configuration";
  prompts.file = QString::fromStdString(bad.string());
  window->Command(kCmdImport);
  Settle();
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back(), "SESSION_IMPORT_FAILED");
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
}

TEST_F(MainWindowTest, ImportAfterApplyingThePendingEditsWhenAnsweredYes) {
  Connect();
  const auto file = dir.path() / "keys.tvl";
  prompts.file = QString::fromStdString(file.string());
  window->Command(kCmdExport);  // nothing assigned
  Settle();
  AssignCapsToCtrl(0);
  prompts.answer = true;
  window->Command(kCmdImport);
  Settle();
  ASSERT_EVENTUALLY(!window->Busy() && !window->PendingChanges(), kWaitMs);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_IMPORT_PENDING"});
  EXPECT_EQ(prompts.messages, (std::vector<std::string>{"SESSION_EXPORT_DONE", "SESSION_IMPORT_DONE"}));
  // Applied, then replaced by the file.
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
}

TEST_F(MainWindowTest, UnplugDuringApplyKeepsTheProfileFileAndReplugShowsTheKeyboardsKeys) {
  Connect();
  AssignCapsToCtrl(0);
  std::string error;
  auto fault = vkbd::ParseFaultSpec("unplug@3", &error);
  ASSERT_TRUE(fault) << error;
  keyboard->AddFault(*fault);
  Click(kIdApply);
  ASSERT_EVENTUALLY(!window->isVisible(), kWaitMs);
  Settle();
  // The profile file is whole: it was written before the upload began.
  ScriptedPrompts quiet;
  InstallPrompts(&quiet);
  class Silent : public CoreEvents {} silent;
  EXPECT_EQ(CheckDocumentFile(ProfilePath(), silent), 1);
  InstallPrompts(&prompts);
  const auto page = keyboard->Model().Snapshot().pages[0];

  // Counted before the plug: the read it brings may come back before the tray
  // icon is seen to change.
  const int shown = window->ViewsShown();
  keyboard->ClearFaults();
  keyboard->Plug();
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconPresent, kWaitMs);
  // The edit the upload did not finish is still pending and shown; Apply writes it.
  ASSERT_EVENTUALLY(window->ViewsShown() > shown, kWaitMs);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_EQ(keyboard->Model().Snapshot().pages[0], page);
}

TEST_F(MainWindowTest, AnEditSurvivesUnplugAndPlugStaysPendingAndApplyWritesIt) {
  Connect();
  AssignCapsToCtrl(0);
  const auto before = keyboard->Model().Snapshot().pages[0];
  keyboard->Unplug();
  ASSERT_EVENTUALLY(!window->isVisible(), kWaitMs);
  const int shown = window->ViewsShown();
  keyboard->Plug();
  ASSERT_EVENTUALLY(window->ViewsShown() > shown, kWaitMs);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->Legend().isEmpty());
  Click(kIdApply);
  Settle();
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_FALSE(window->PendingChanges());
  EXPECT_NE(keyboard->Model().Snapshot().pages[0], before);
  EXPECT_EQ(session->Key(0, KeyRowOf(kCapsLock)).value, kLeftCtrl);
}

}  // namespace
}  // namespace tarvolin::ui::test
