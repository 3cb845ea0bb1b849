#pragma once
// The key editor as the main window opens it: one editor for the life of the main
// window, on the main window's copy of the session's view and its lock, the table
// of the keyboard's active profile, the program's language, help and message boxes.
#include <memory>

#include "ui/key_editor/key_editor.h"
#include "ui/key_editor/key_editor_host.h"
#include "ui/common/sub_dialogs.h"

namespace tarvolin::ui {

class MainWindow;

class KeyEditorWindow : public KeyEditorLauncher, public KeyEditorHost {
 public:
  explicit KeyEditorWindow(MainWindow& main);
  ~KeyEditorWindow() override;

  // KeyEditorLauncher.
  void Open(int slot, int controlId, bool macroFlag) override;
  bool IsOpen() const override;
  // kAsk: asks about changes not applied and a running recording, and refuses on
  // Cancel; kForce cancels it.
  bool CloseIfOpen(CloseMode mode) override;
  void KeyboardAway(bool away) override;
  void LanguageChanged(int languageIndex) override;

  // KeyEditorHost.
  int ActiveTable() const override;
  void KeyAssignmentsChanged() override;
  void OpenHelp() override;
  void ShowMessage(const char* key, const QString& text) override;
  bool AskYesNo(const char* key, const QString& text) override;
  CloseAnswer AskApplyDiscard(const char* key, const QString& text) override;
  bool StepHistory(bool undo) override;

  KeyEditor* Editor() const { return editor_.get(); }

 private:
  MainWindow& main_;
  std::unique_ptr<KeyEditor> editor_;
};

}  // namespace tarvolin::ui
