#pragma once
// A main window on the in-process virtual keyboard, with the core's real threads
// (presence watch, consumer listener) reaching it through the bridge, scripted
// message boxes and a stand-in key editor that writes down how it was opened.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/app_paths.h"
#include "core/device/consumer_listener.h"
#include "core/device/presence_watch.h"
#include "core/document/document_keys.h"
#include "core/document/document_state.h"
#include "core/document/profile_store.h"
#include "core/keys/key_lists.h"
#include "core/lighting/led_table.h"
#include "support/child_process.h"
#include "support/qt_wait.h"
#include "support/temp_dir.h"
#include "ui/common/control_ids.h"
#include "ui/shell/core_events_bridge.h"
#include "ui/main_window/main_window.h"
#include "ui/dialogs/prompts.h"
#include "ui/common/sub_dialogs.h"
#include "ui/shell/ui_thread.h"
#include "widgets/png_button.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::ui::test {

inline constexpr int kWaitMs = 10000;
inline constexpr KeyCode kCapsLock = 0x3A;
inline constexpr KeyCode kLeftCtrl = 0x1D;

inline int CapsButton() { return *ControlOfKeyCode(kCapsLock); }

// Caps Lock sends Left Ctrl in table `table` of the working document; the view follows.
inline void AssignCapsToCtrl(MainWindow& window, DeviceLink& link, int table) {
  {
    std::scoped_lock lock(DocumentMutex());
    *KeyAssignmentAt(WorkingDocument(), table, KeyRowOf(kCapsLock)) = {kAssignSingleKey, 0, kLeftCtrl, 0, 0};
  }
  window.EnableApply();
  RefreshProfileViews(link, window, table);
}

class ScriptedPrompts : public Prompts {
 public:
  void Message(QWidget*, std::string_view key, const QString&) override { messages.emplace_back(key); }
  bool AskYesNo(QWidget*, std::string_view key, const QString&) override {
    questions.emplace_back(key);
    return answer;
  }
  Choice AskApplyDiscard(QWidget*, std::string_view key, const QString&) override {
    questions.emplace_back(key);
    return choice;
  }
  QString ChooseOpenFile(QWidget*) override { return file; }
  QString ChooseSaveFile(QWidget*) override { return file; }
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool answer = false;
  Choice choice = Choice::kCancel;
  QString file;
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
    link = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(keyboard));
  }

  // The window up to its hidden start, with the stand-in editor.
  void MakeWindow() {
    MainWindow::Hooks hooks;
    hooks.releaseInstance = [this] { ++released; };
    hooks.endRun = [this] {
      thread->Close();
      ++ended;
    };
    window = std::make_unique<MainWindow>(*link, std::move(hooks));
    thread = std::make_unique<UiThread>(window.get());
    bridge = std::make_unique<CoreEventsBridge>(*window, *thread);
    window->SetKeyEditor(&editor);
    window->Initialise();
    QCoreApplication::processEvents();
  }

  // The core's threads, as the program starts them; waits for the first
  // connection to show the window.
  void StartThreads() {
    listener = std::make_unique<ConsumerListener>(link->Backend(), *bridge);
    watch = std::make_unique<PresenceWatch>(*link, *bridge);
    listener->Start();
    watch->Start();
  }

  void Connect() {
    MakeWindow();
    StartThreads();
    ASSERT_EVENTUALLY(window->isVisible(), kWaitMs);
  }

  void TearDown() override {
    if (thread) thread->Close();
    if (watch) watch->Stop();
    if (listener) listener->Stop();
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
  std::shared_ptr<vkbd::VirtualKeyboard> keyboard;
  std::unique_ptr<DeviceLink> link;
  std::unique_ptr<MainWindow> window;
  std::unique_ptr<UiThread> thread;
  std::unique_ptr<CoreEventsBridge> bridge;
  std::unique_ptr<ConsumerListener> listener;
  std::unique_ptr<PresenceWatch> watch;
  int released = 0;
  int ended = 0;
};

}  // namespace tarvolin::ui::test
