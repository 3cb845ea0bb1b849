#pragma once
// A virtual keyboard in memory behind a connected DeviceLink, the frames it
// receives, and a front end that writes down what the core tells the user.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/common/core_events.h"
#include "core/device/connection.h"
#include "core/device/device_link.h"
#include "core/device/protocol.h"
#include "core/document/document_state.h"
#include "core/document/profile_host.h"
#include "vkbd/emulate_backend.h"

namespace tarvolin::test {

// One output frame as the keyboard received it.
struct SeenFrame {
  std::uint8_t command;
  std::uint8_t length;
  std::uint16_t offset;
  std::vector<std::uint8_t> data;  // the `length` data bytes
};

class ScriptedEvents : public CoreEvents {
 public:
  void MessageBox(std::string_view key, const std::string&) override { messages.emplace_back(key); }
  bool AskYesNo(std::string_view key, const std::string&) override {
    questions.emplace_back(key);
    return answer;
  }
  std::vector<std::string> messages;
  std::vector<std::string> questions;
  bool answer = false;
};

class RecordingHost : public ProfileHost {
 public:
  void SetKeyButton(int controlId, const std::string& caption, bool selected) override {
    buttons.push_back({controlId, caption, selected});
  }
  void EnableApply() override { pending = true; }
  void DisableApply() override { pending = false; }
  bool HasPendingChanges() const override { return pending; }
  bool KeyEditorOpen() const override { return editorOpen; }
  void ProfileManagerSelect(int index) override { managerRows.push_back(index); }
  void ShowProfileMenu(const ProfileMenu&) override { ++menus; }
  void ApplyProgressStart() override { progress.push_back("start"); }
  void ApplyProgressStop() override { progress.push_back("stop"); }

  struct Button {
    int controlId;
    std::string caption;
    bool selected;
  };
  std::vector<Button> buttons;
  bool pending = false;
  bool editorOpen = false;
  std::vector<int> managerRows;
  int menus = 0;
  std::vector<std::string> progress;  // written by the worker thread, read after it ended
};

class KeyboardTest : public ::testing::Test {
 protected:
  // A factory-fresh keyboard with these options, connected (factory page and info
  // block read) and with an empty working document and snapshot.
  void Connect(const vkbd::FactoryOptions& options = {}) {
    keyboard = vkbd::MakeMemoryKeyboard(options);
    keyboard->SetFrameObserver([this](Bytes frame) {
      std::scoped_lock lock(framesLock);
      SeenFrame f{frame[3], frame[4], static_cast<std::uint16_t>(frame[5] | (frame[6] << 8)), {}};
      f.data.assign(frame.begin() + 8, frame.begin() + 8 + std::min<std::size_t>(f.length, kFrameDataSize));
      frames.push_back(std::move(f));
    });
    link = std::make_unique<DeviceLink>(vkbd::MakeEmulateBackend(keyboard));
    std::string error;
    ASSERT_TRUE(ConnectOnce(*link, events, &error)) << error;
    {
      std::scoped_lock lock(DocumentLock(), SnapshotLock());
      WorkingDocument() = NewDocumentValue();
      AppliedSnapshot() = Document{};
    }
    ClearFrames();
    events.messages.clear();
  }

  std::vector<SeenFrame> Frames() {
    std::scoped_lock lock(framesLock);
    return frames;
  }
  void ClearFrames() {
    std::scoped_lock lock(framesLock);
    frames.clear();
  }
  // The commands of the frames, in order, with runs of one command folded to one.
  std::vector<std::uint8_t> CommandRuns() {
    std::vector<std::uint8_t> runs;
    for (const auto& f : Frames()) {
      if (runs.empty() || runs.back() != f.command) runs.push_back(f.command);
    }
    return runs;
  }
  vkbd::FirmwareMemory Memory() { return keyboard->Model().Snapshot(); }

  std::shared_ptr<vkbd::VirtualKeyboard> keyboard;
  std::unique_ptr<DeviceLink> link;
  ScriptedEvents events;
  RecordingHost host;
  std::mutex framesLock;
  std::vector<SeenFrame> frames;
};

}  // namespace tarvolin::test
