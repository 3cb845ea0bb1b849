#pragma once
// The key editor on the working document of a connected virtual keyboard, with a
// host that writes down what the editor tells the main window and the user.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/app_paths.h"
#include "core/document/document_state.h"
#include "core/document/document_keys.h"
#include "profiles/keyboard_fixture.h"
#include "ui/key_editor/key_editor.h"

namespace tarvolin::test {

class RecordingEditorHost : public KeyEditorHost {
 public:
  int ActiveTable() const override { return table; }
  void KeyAssignmentsChanged() override { ++changes; }
  void OpenHelp() override { ++helps; }
  void ShowMessage(const char*, const QString& text) override { messages.push_back(text.toStdString()); }
  bool AskYesNo(const char*, const QString& text) override {
    questions.push_back(text.toStdString());
    return answer;
  }
  CloseAnswer AskApplyDiscard(const char* key, const QString&) override {
    closeQuestions.emplace_back(key);
    return closeAnswer;
  }
  void EditorClosed(int button) override { closed.push_back(button); }
  bool StepHistory(bool undo) override {
    steps.push_back(undo);
    return onStep ? onStep(undo) : false;
  }

  int table = 0;
  int changes = 0;
  int helps = 0;
  bool answer = false;
  CloseAnswer closeAnswer = CloseAnswer::kCancel;
  std::vector<std::string> messages, questions, closeQuestions;
  std::vector<int> closed;
  std::vector<bool> steps;              // undo (true) and redo asked of the history
  std::function<bool(bool)> onStep;     // what the history does then
};

// evdev codes (linux/input-event-codes.h) of the keys the tests press.
inline constexpr int kEvA = 30, kEvB = 48, kEvH = 35, kEvI = 23, kEvZ = 44, kEvF1 = 59, kEvEsc = 1,
                     kEvSysRq = 99, kEvLeftMeta = 125, kEvVolumeUp = 115, kEvEnter = 28, kEvTab = 15;

class KeyEditorTest : public KeyboardTest {
 protected:
  void SetUp() override { Connect(); }
  void TearDown() override {
    if (editor && editor->isVisible()) editor->reject();
    editor.reset();
  }

  void Open(KeyEditorTarget target) {
    const AppPaths& paths = GetAppPaths();
    editor = std::make_unique<KeyEditor>(QString::fromStdString(paths.compositeSkinFile),
                                         QString::fromStdString(paths.skinsFolder), WorkingDocument(),
                                         DocumentLock(), host, 0);
    editor->Begin(target);
    QCoreApplication::processEvents();
  }
  void OpenKey(KeyCode code, bool macroMode = false) {
    Open({KeyRowOf(code), 1000 + KeyRowOf(code), QRect(100, 100, 40, 40), macroMode});
  }

  QWidget* Control(int id) {
    QWidget* w = editor->Control(id);
    EXPECT_NE(w, nullptr) << id;
    return w;
  }
  template <typename W> W* ControlAs(int id) { return qobject_cast<W*>(Control(id)); }
  void Click(int id) { QTest::mouseClick(Control(id), Qt::LeftButton); }

  // A key event as the window system delivers it: to the editor's window, with
  // the X11 key code (evdev + 8) as its native scan code.
  void Key(int evdev, bool release, bool autoRepeat = false, int qtKey = 0) {
    QKeyEvent e(release ? QEvent::KeyRelease : QEvent::KeyPress, qtKey, Qt::NoModifier,
                static_cast<quint32>(evdev + 8), 0, 0, QString(), autoRepeat);
    QCoreApplication::sendEvent(editor->windowHandle(), &e);
  }
  void Tap(int evdev, int qtKey = 0) {
    Key(evdev, false, false, qtKey);
    Key(evdev, true, false, qtKey);
  }
  // "Press a key…", then the key: what capturing one key takes.
  void Capture(int evdev, int qtKey = 0) {
    Click(editor_id::kCaptureKey);
    Tap(evdev, qtKey);
  }

  static KeyAssignment Entry(int table, int index) {
    std::scoped_lock lock(DocumentLock());
    return *KeyAssignmentAt(WorkingDocument(), table, index);
  }
  static void SetEntry(int table, int index, const KeyAssignment& e) {
    std::scoped_lock lock(DocumentLock());
    *KeyAssignmentAt(WorkingDocument(), table, index) = e;
  }
  static void SetMacros(std::vector<MacroRecord> macros) {
    std::scoped_lock lock(DocumentLock());
    WorkingDocument().macros = std::move(macros);
  }
  static MacroRecord Macro(std::uint16_t id, std::u16string name, std::vector<MacroAction> actions = {}) {
    MacroRecord m;
    m.id = id;
    m.name = std::move(name);
    m.actions = std::move(actions);
    return m;
  }

  RecordingEditorHost host;
  std::unique_ptr<KeyEditor> editor;
};

}  // namespace tarvolin::test
