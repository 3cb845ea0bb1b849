// The main window driven by control id on the offscreen platform, against the
// in-process virtual keyboard with the core's own threads running.
#include <QApplication>
#include <QKeyEvent>

#include <filesystem>
#include <fstream>

#include "core/document/document_keys.h"
#include "core/app/app_settings.h"
#include "core/app/instance_messages.h"
#include "core/device/connection.h"
#include "core/document/document_file.h"
#include "core/document/profile_path.h"
#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "core/document/document_keys.h"
#include "core/lighting/led_table.h"
#include "core/lighting/light_ops.h"
#include "support/qt_wait.h"
#include "support/temp_dir.h"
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

class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, FirstConnectionShowsTheWindowWithTheKeyboardsProfile) {
  vkbd::FactoryOptions options;
  options.activeProfile = 1;
  keyboard = vkbd::MakeMemoryKeyboard(options);
  link = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(keyboard));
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
  EXPECT_EQ(ActiveProfileOf(*keyboard), 2);
  EXPECT_TRUE(Button(kIdProfile3)->IsSelected());
  EXPECT_FALSE(Button(kIdProfile1)->IsSelected());
  EXPECT_EQ(window->Lighting().SelectedProfile(), 2);

  std::vector<std::uint8_t> commands;
  keyboard->SetFrameObserver([&](Bytes frame) { commands.push_back(frame[3]); });
  Click(kIdProfile3);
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
  ProfileDialog manager(
      {*link, *window, *window, GetAppPaths(), files, [] { return 0; }, {}, [this] { return window->PendingChanges(); }},
      window.get());
  window->SetProfileManager(&manager);
  StartThreads();
  ASSERT_EVENTUALLY(window->isVisible(), kWaitMs);
  ASSERT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_FALSE(window->HasPendingChanges());
  Click(kIdProfile2);
  EXPECT_TRUE(prompts.questions.empty());
  EXPECT_EQ(ActiveProfileOf(*keyboard), 1);
  EXPECT_TRUE(Button(kIdProfile2)->IsSelected());
  window->SetProfileManager(nullptr);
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
  AssignCapsToCtrl(*window, *link, 0);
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
  AssignCapsToCtrl(*window, *link, 0);
  Click(kIdApply);
  ASSERT_FALSE(window->PendingChanges());
  const auto before = keyboard->Model().Snapshot();

  prompts.answer = false;
  Click(kIdDefault);
  EXPECT_EQ(prompts.questions, std::vector<std::string>{"MAIN_PROMPT_DEFAULT"});
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_TRUE(keyboard->Model().Snapshot() == before);

  prompts.answer = true;
  Click(kIdDefault);
  EXPECT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_FALSE(window->PendingChanges());  // applied
  const auto after = keyboard->Model().Snapshot();
  EXPECT_NE(after.pages[0], before.pages[0]);
  // With the panel closed the lighting is not touched.
  EXPECT_EQ(after.params, before.params);
  EXPECT_EQ(after.banks, before.banks);
  std::scoped_lock lock(DocumentMutex());
  EXPECT_EQ(KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(kCapsLock))->type, kAssignDefault);
}

TEST_F(MainWindowTest, ApplyClearsPendingWritesTheKeyboardAndRunsTheIndicator) {
  Connect();
  AssignCapsToCtrl(*window, *link, 0);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
  const auto before = keyboard->Model().Snapshot().pages[0];
  Click(kIdApply);
  EXPECT_FALSE(window->PendingChanges());
  EXPECT_FALSE(Button(kIdApply)->isEnabled());
  EXPECT_NE(keyboard->Model().Snapshot().pages[0], before);
  auto* progress = FindControl<ApplyProgressView>(window.get(), kIdProgress);
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  ASSERT_EVENTUALLY(progress->Running(), kWaitMs);
  ASSERT_EVENTUALLY(!progress->isVisible(), kWaitMs);
  EXPECT_FALSE(progress->Running());
}

TEST_F(MainWindowTest, ApplyWithTheKeyboardGoneKeepsApplyEnabled) {
  Connect();
  AssignCapsToCtrl(*window, *link, 0);
  watch->Stop();  // no reconnection behind the test's back
  link->SetConnected(false);
  Click(kIdApply);
  EXPECT_TRUE(window->PendingChanges());
  EXPECT_TRUE(Button(kIdApply)->isEnabled());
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

TEST_F(MainWindowTest, EnterAndEscapeDoNothingToTheWindow) {
  Connect();
  for (QWidget* target : {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(Button(kIdApply)),
                          static_cast<QWidget*>(Button(CapsButton()))}) {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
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
  {
    std::scoped_lock lock(DocumentMutex());
    for (std::size_t g = 0; g < kGKeyButtonCount; ++g) *KeyAssignmentAt(WorkingDocument(), 0, GKeyIndex(g)) = {};
    KeyAssignmentAt(WorkingDocument(), 0, GKeyIndex(2))->type = kAssignMediaKey;
  }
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
  EXPECT_TRUE(Button(kIdReport3)->IsSelected());
  EXPECT_FALSE(Button(kIdReport1)->IsSelected());
  LightState fresh;
  fresh.SelectedProfile = 0;
  ASSERT_EQ(LightReadAll(fresh, *link), DEV_OK);
  EXPECT_EQ(fresh.reportRate, 2);
}

TEST_F(MainWindowTest, ShowWithoutKeyboardSaysSoAndStaysHidden) {
  keyboard->Unplug();
  MakeWindow();
  window->Command(kCmdShow);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"MAIN_NO_DEVICE_PROMPT"});
  EXPECT_FALSE(window->isVisible());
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
  AssignCapsToCtrl(*window, *link, 0);
  tarvolin::test::TempDir dir;
  const auto file = dir.path() / "keys.tvl";
  prompts.file = QString::fromStdString(file.string());
  window->Command(kCmdExport);
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_TRUE(std::filesystem::exists(file));

  // A failed export says so.
  prompts.file = QString::fromStdString((dir.path() / "missing" / "x.tvl").string());
  window->Command(kCmdExport);
  EXPECT_EQ(prompts.messages, std::vector<std::string>{"MAIN_PROMPT_EXPORT"});

  // Import writes all three profiles and rebuilds the view.
  Click(kIdApply);
  prompts.messages.clear();
  {
    std::scoped_lock lock(DocumentMutex());
    *KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(kCapsLock)) = {};
  }
  RefreshProfileViews(*link, *window, 0);
  ASSERT_FALSE(window->KeyButtonOf(CapsButton())->IsSelected());
  prompts.file = QString::fromStdString(file.string());
  window->Command(kCmdImport);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
  EXPECT_FALSE(window->PendingChanges());

  // A bad file changes nothing.
  const auto bad = dir.path() / "bad.tvl";
  std::ofstream(bad) << "not a configuration";
  prompts.file = QString::fromStdString(bad.string());
  window->Command(kCmdImport);
  ASSERT_FALSE(prompts.messages.empty());
  EXPECT_EQ(prompts.messages.back(), "MAIN_PROMPT_INPORT");
  EXPECT_TRUE(window->KeyButtonOf(CapsButton())->IsSelected());
}

TEST_F(MainWindowTest, UnplugDuringApplyKeepsTheProfileFileAndReplugShowsTheKeyboardsKeys) {
  Connect();
  AssignCapsToCtrl(*window, *link, 0);
  std::string error;
  auto fault = vkbd::ParseFaultSpec("unplug@3", &error);
  ASSERT_TRUE(fault) << error;
  keyboard->AddFault(*fault);
  Click(kIdApply);
  ASSERT_EVENTUALLY(!window->isVisible(), kWaitMs);
  // The profile file is whole: it was written before the upload began.
  ScriptedPrompts quiet;
  InstallPrompts(&quiet);
  class Silent : public CoreEvents {} silent;
  EXPECT_EQ(CheckDocumentFile(ProfilePath(), silent), 1);
  InstallPrompts(&prompts);
  const auto page = keyboard->Model().Snapshot().pages[0];

  keyboard->ClearFaults();
  keyboard->Plug();
  ASSERT_EVENTUALLY_EQ(window->Tray().ShownIcon(), kTrayIconPresent, kWaitMs);
  // The view shows what the keyboard holds, whatever part of the upload arrived.
  ASSERT_EVENTUALLY(!window->PendingChanges(), kWaitMs);
  std::scoped_lock lock(DocumentMutex());
  const bool keyboardHasIt = KeyAssignmentAt(WorkingDocument(), 0, KeyRowOf(kCapsLock))->type == kAssignSingleKey;
  EXPECT_EQ(window->KeyButtonOf(CapsButton())->IsSelected(), keyboardHasIt);
  EXPECT_EQ(keyboard->Model().Snapshot().pages[0], page);
}

}  // namespace
}  // namespace tarvolin::ui::test
