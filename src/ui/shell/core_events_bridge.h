#pragma once
// The core's events as the window receives them: every call reaches `target` on
// the user-interface thread. What the keyboard's threads send and wait for
// (device gone, profile report, hide, language, message boxes and questions)
// blocks the calling thread until the window has acted; what they post (show,
// lighting refresh, tray icon) is queued in order. No core thread touches a widget.
#include "core/common/core_events.h"
#include "ui/shell/ui_thread.h"

namespace tarvolin::ui {

class CoreEventsBridge : public CoreEvents {
 public:
  CoreEventsBridge(CoreEvents& target, UiThread& thread) : target_(target), thread_(thread) {}

  void DeviceGone() override;
  void ProfileChanged() override;
  void ShowMain() override;
  void ExitApp() override;
  void HideMain() override;
  void LightingRefresh() override;
  void SetTrayIconState(int mode, int icon) override;
  void GKeyState() override;
  void LanguageChanged(int languageIndex) override;
  void MessageBox(std::string_view key, const std::string& text) override;
  // No once the window is closing.
  bool AskYesNo(std::string_view key, const std::string& text) override;

 private:
  CoreEvents& target_;
  UiThread& thread_;
};

}  // namespace tarvolin::ui
