#pragma once
// "Application profiles": the rules that switch the keyboard's hardware profile
// with the focused application. The ordered rule list (application id -> Profile
// 1..3), a line to add a rule (an id typed, or picked from the applications seen
// focused and the running programs), Remove, the default profile (or none), the
// on/off switch, the tray notice, and a line naming the focus watcher that runs
// or, when none works, what to do. Every change is written to the settings store
// at once; the running follower watches the store. Stored rules that cannot be
// read are shown with words and nothing can be changed, so they are never
// written over.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

#include "core/app/app_profile_rules.h"
#include "focus/focus_words.h"
#include "ui/dialogs/dialog_buttons.h"
#include "ui/dialogs/skinned_dialog.h"

namespace tarvolin::ui {

inline constexpr const char* kAppRulesSkinFile = "AppRules.ini";

// Controls (OK 1 closes).
inline constexpr int kIdAppRulesList = 1301;
inline constexpr int kIdAppRulesApp = 1302;
inline constexpr int kIdAppRulesProfile = 1303;
inline constexpr int kIdAppRulesAdd = 1304;
inline constexpr int kIdAppRulesRemove = 1305;
inline constexpr int kIdAppRulesDefault = 1306;
inline constexpr int kIdAppRulesOn = 1307;
inline constexpr int kIdAppRulesNotice = 1308;
inline constexpr int kIdAppRulesStatus = 1309;
inline constexpr int kIdAppRulesProblem = 1310;

// What the focus watcher of the running program says.
struct FocusWatchState {
  std::string backend;         // the watcher that runs, or "" when none does
  focus::FocusWords problem;  // without one: why
  focus::FocusWords hint;     // a desktop's script: what turns it on
};

struct AppRulesContext {
  std::string skinsFolder;  // holds kAppRulesSkinFile
  CoreEvents& events;  // message boxes
  std::function<int()> languageIndex;
  std::function<FocusWatchState()> watch;
  // Application ids to offer: those seen focused first, then the running programs.
  std::function<std::vector<std::string>()> candidates;
  std::function<void()> changed;  // after each write; may be empty
};

class AppRulesDialog : public SkinnedDialog {
  Q_OBJECT

 public:
  explicit AppRulesDialog(AppRulesContext context, QWidget* parent = nullptr);

  // Initialise, then run modally until closed.
  void Open();
  // Skin, layout, texts and the stored settings; counts as opened.
  void Initialise();
  // Closes it when it is open (keyboard gone, exit): every change is written already.
  void CloseIfOpen() { CloseAsCancel(); }

 private:
  void LayoutControls();
  void LoadTexts(int languageIndex);
  void Reload();
  void ShowSettings();
  void ShowWatch();
  // Reads the store, applies `edit` and writes it; false (said) when nothing was written.
  bool Change(const std::function<bool(AppProfileSettings&)>& edit);
  void AddRule();
  void RemoveRule();

  AppRulesContext context_;
  AppProfileSettings settings_;
  bool readable_ = true;
  bool filling_ = false;
  QLabel* title_ = nullptr;
  QTreeWidget* list_ = nullptr;
  QLabel* problem_ = nullptr;
  QComboBox* app_ = nullptr;
  QComboBox* profile_ = nullptr;
  QLabel* defaultText_ = nullptr;
  QComboBox* default_ = nullptr;
  QCheckBox* on_ = nullptr;
  QCheckBox* notice_ = nullptr;
  QLabel* status_ = nullptr;
  CPngButton* add_ = nullptr;
  CPngButton* remove_ = nullptr;
  CPngButton* close_ = nullptr;
};

}  // namespace tarvolin::ui
