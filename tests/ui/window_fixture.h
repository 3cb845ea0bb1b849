#pragma once
// A main window on the in-process virtual keyboard through a keyboard session,
// with the core's real threads (presence watch, consumer listener, the session's
// worker) reaching it through the bridge, scripted message boxes and a stand-in
// key editor that writes down how it was opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPrinter>
#include <QTest>

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/keyboard_session.h"
#include "core/platform/app_paths.h"
#include "core/device/device_link.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "core/lighting/led_table.h"
#include "support/child_process.h"
#include "support/patience.h"
#include "support/qt_wait.h"
#include "support/temp_dir.h"
#include "ui/common/control_ids.h"
#include "ui/shell/core_events_bridge.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/prompts.h"
#include "ui/lighting/lighting_panel.h"
#include "ui/common/sub_dialogs.h"
#include "ui/shell/ui_thread.h"
#include "widgets/png_button.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::ui::test {

inline const int kWaitMs = tarvolin::test::Patience(10000);
inline constexpr KeyCode kCapsLock = 0x3A;
inline constexpr KeyCode kLeftCtrl = 0x1D;

inline int CapsButton() { return *ControlOfKeyCode(kCapsLock); }

class ScriptedPrompts : public Prompts {
 public:
  void Message(QWidget*, std::string_view key, const QString& text) override {
    messages.emplace_back(key);
    texts.push_back(text);
  }
  bool AskYesNo(QWidget*, std::string_view key, const QString&) override {
    questions.emplace_back(key);
    return answer;
  }
  Choice AskApplyDiscard(QWidget*, std::string_view key, const QString&) override {
    questions.emplace_back(key);
    return choice;
  }
  QString ChooseOpenFile(QWidget*) override { return file; }
  QString ChooseSaveFile(QWidget*, FileKind kind) override {
    savedKinds.push_back(kind);
    return file;
  }
  // The print dialog answered with a PDF printer writing `printFile` (none: cancelled).
  bool SetUpPrinter(QWidget*, QPrinter& printer) override {
    if (printFile.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printFile);
    return true;
  }
  std::vector<std::string> messages;
  std::vector<QString> texts;
  std::vector<std::string> questions;
  bool answer = false;
  Choice choice = Choice::kCancel;
  QString file;
  std::vector<FileKind> savedKinds;
  QString printFile;
};

class FakeKeyEditor : public KeyEditorLauncher {
 public:
  struct Opening {
    int slot, controlId;
    bool macro;
    bool operator==(const Opening&) const = default;
  };
  void Open(int slot, int controlId, bool macroFlag) override { openings.push_back({slot, controlId, macroFlag}); }
  bool IsOpen() const override { return open; }
  bool CloseIfOpen(CloseMode mode) override {
    closes.push_back(mode);
    if (mode == CloseMode::kAsk && refuse) return false;
    open = false;
    return true;
  }
  void KeyboardAway(bool away) override { aways.push_back(away); }
  std::vector<Opening> openings;
  std::vector<CloseMode> closes;
  std::vector<bool> aways;
  bool open = false;
  bool refuse = false;
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppPaths(BuildAppPaths((tarvolin::test::BinDir() / "tarvolin").string()));
    EnsureDataFolder(GetAppPaths());
    InstallPrompts(&prompts);
    keyboard = vkbd::MakeMemoryKeyboard();
  }

  // The keyboard as a state file, so that it has a lock another program can hold.
  void UseStateFile() {
    vkbd::RegisterEmulateBackend();
    state = (dir / "kbd.state").string();
    std::string error;
    keyboard = vkbd::OpenEmulatedKeyboard(state, &error);
    ASSERT_TRUE(keyboard) << error;
  }

  // The window up to its hidden start, with the stand-in editor.
  void MakeWindow() {
    MainWindow::Hooks hooks;
    hooks.releaseInstance = [this] { ++released; };
    hooks.endRun = [this] {
      thread->Close();
      ++ended;
    };
    hooks.trayAvailable = [this] { return trayThere; };
    window = std::make_unique<MainWindow>(std::move(hooks));
    thread = std::make_unique<UiThread>(window.get());
    bridge = std::make_unique<CoreEventsBridge>(*window, *thread);
    std::string error;
    auto backend = state.empty() ? vkbd::MakeEmulateBackend(keyboard) : MakeHidBackend("emulate:" + state, &error);
    ASSERT_TRUE(backend) << error;
    session = std::make_unique<KeyboardSession>(std::move(backend), *bridge, window->ResultReceiver());
    link = &session->Link();
    link->SetStartQuiet(false);  // as the program starts without --quiet
    window->AttachSession(*session);
    window->SetKeyEditor(&editor);
    window->Initialise();
    QCoreApplication::processEvents();
  }

  // The core's threads, as the program starts them; waits for the first
  // connection to show the window.
  void StartThreads() {
    session->StartListening();
    session->StartWatching();
  }

  // Shown, with the keyboard's contents read into the key view.
  void Connect() {
    MakeWindow();
    StartThreads();
    ASSERT_EVENTUALLY(window->isVisible(), kWaitMs);
    ASSERT_EVENTUALLY(session->ActiveProfile() >= 0 && Shown(), kWaitMs);
  }

  // Caps Lock sends Left Ctrl in table `table`, edited as the key editor edits.
  void AssignCapsToCtrl(int table) {
    EditKeys([table](Document& d) { *KeyAssignmentAt(d, table, KeyRowOf(kCapsLock)) = {kAssignSingleKey, 0, kLeftCtrl, 0, 0}; });
  }
  // The window's request, and the lighting panel's, have come back (a slider
  // posts its moves: they are taken first).
  void Settle() {
    QCoreApplication::processEvents();
    ASSERT_EVENTUALLY(!window->Busy() && !window->Lighting().Waiting(), kWaitMs);
  }

  // The key view shows what the keyboard was read as, and the panel its lighting
  // (the first reads have come back).
  bool Shown() { return window->ViewsShown() > 0 && !window->Busy() && !window->Lighting().Waiting(); }

  // The user's edit through the key editor's way: the window's copy of the view
  // changed, then handed to the session.
  template <typename Edit>
  void EditKeys(Edit edit) {
    {
      std::scoped_lock lock(window->EditStageMutex());
      edit(window->EditStage());
    }
    window->StageEdited();
  }

  void TearDown() override {
    if (thread) thread->Close();
    session.reset();
    window.reset();
    InstallPrompts(nullptr);
  }

  CPngButton* Button(int id) { return FindControl<CPngButton>(window.get(), id); }
  void Click(int id) {
    CPngButton* b = Button(id);
    ASSERT_NE(b, nullptr) << id;
    ASSERT_TRUE(b->isEnabled()) << id;
    QTest::mouseClick(b, Qt::LeftButton);
  }

  ScriptedPrompts prompts;
  FakeKeyEditor editor;
  tarvolin::test::TempDir dir;
  std::string state;  // empty: a keyboard in memory
  bool trayThere = true;  // a desktop that shows tray icons, as most do
  std::shared_ptr<vkbd::VirtualKeyboard> keyboard;
  DeviceLink* link = nullptr;  // the session's
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<UiThread> thread;
  std::unique_ptr<CoreEventsBridge> bridge;
  std::unique_ptr<KeyboardSession> session;
  int released = 0;
  int ended = 0;
};

}  // namespace tarvolin::ui::test
