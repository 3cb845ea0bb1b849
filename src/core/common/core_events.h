#pragma once
// How the core speaks to whatever shows it: the desktop window or the CLI.
// Each call stands for one of the custom messages or window actions of the
// application; "synchronous" calls return only when the receiver has acted.
// Every method has a do-nothing default so a front end overrides what it shows.
#include <string>
#include <string_view>

namespace tarvolin {

// Tray icons of SetTrayIconState, as the connection handler and the consumer
// listener choose them.
inline constexpr int kTrayIconAbsent = 128;
inline constexpr int kTrayIconPresent = 141;
inline constexpr int kTrayIconAlert = 142;
inline constexpr int kTrayModeNormal = 0;  // icon 128/141 shows and is remembered; 0 the remembered
inline constexpr int kTrayModeAlert = 1;   // icon 142

class CoreEvents {
 public:
  virtual ~CoreEvents() = default;

  // MSG_DEVICE_GONE, synchronous: close every sub-dialog.
  virtual void DeviceGone() {}
  // MSG_PROFILE_CHANGED, synchronous: reload the document from the keyboard and re-read lighting.
  virtual void ProfileChanged() {}
  // MSG_SHOW_MAIN, posted: show the main window (or say that no keyboard is there).
  virtual void ShowMain() {}
  // MSG_EXIT_APP: run the exit sequence.
  virtual void ExitApp() {}
  // Hide the main window (keyboard lost, minimise to tray).
  virtual void HideMain() {}
  // Timer 1051: re-read the lighting state from the keyboard once.
  virtual void LightingRefresh() {}
  // Tray icon: mode 0 with icon 128/141 shows and remembers it, mode 0 with 0 the
  // remembered one, mode 1 shows icon 142.
  virtual void SetTrayIconState(int /*mode*/, int /*icon*/) {}
  // MSG_GKEY_STATE, from another process: the G buttons show their assignment state.
  virtual void GKeyState() {}
  // MSG_LANGUAGE, synchronous: reload all texts with this language index.
  virtual void LanguageChanged(int /*languageIndex*/) {}
  // Modal message box with an OK button. `key` is the language key the text came
  // from (for tests and logs); `text` is the text as shown, already formatted.
  virtual void MessageBox(std::string_view /*key*/, const std::string& /*text*/) {}
  // Modal yes/no question; returns true for yes. Without a front end the answer is no.
  virtual bool AskYesNo(std::string_view /*key*/, const std::string& /*text*/) { return false; }
};

}  // namespace tarvolin
