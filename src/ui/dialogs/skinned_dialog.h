#pragma once
// What the profile manager and the update dialog share: a skinned dialog that the
// main window runs modally and that initialises itself again at every opening,
// with its texts and messages in the user's language.
#include <functional>
#include <string>
#include <string_view>

#include "core/common/core_events.h"
#include "widgets/base_dialog.h"

namespace tarvolin::ui {

class SkinnedDialog : public CBaseDialog {
  Q_OBJECT

 public:
  // `skinFile` and `skinsFolder` as in the program's paths; `events` shows the
  // messages; `languageIndex` is asked before each batch of texts.
  SkinnedDialog(const std::string& skinFile, const std::string& skinsFolder, CoreEvents& events,
                std::function<int()> languageIndex, QWidget* parent);

  bool Opened() const { return opened_; }

 protected:
  // Counts as opened and loads the skin; the window's own initialisation follows.
  void BeginOpening();
  // Closes it as Cancel does when it is open.
  void CloseAsCancel();
  int Language() const { return languageIndex_(); }
  void Say(std::string_view key);  // a message box with the language text of `key`
  bool Ask(std::string_view key);  // a Yes/No question with it; true for Yes
  void done(int result) override;

 private:
  CoreEvents& events_;
  std::function<int()> languageIndex_;
  bool opened_ = false;
};

}  // namespace tarvolin::ui
