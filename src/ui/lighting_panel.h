#pragma once
// The lighting panel of the main window: the mirror of the keyboard's lighting
// and the panel's open state. The main window owns it, routes key clicks to it
// while it is open, and asks it to re-read the keyboard; the panel's own
// controls (effect list, sliders, colours) are laid out by the panel itself.
#include <functional>

#include "core/device/device_link.h"
#include "core/lighting/light_state.h"

namespace tarvolin::ui {

class LightingPanel {
 public:
  explicit LightingPanel(DeviceLink& link) : link_(link) {}
  virtual ~LightingPanel() = default;

  // The main window's key view is rebuilt whenever the panel closes.
  void SetOnClosed(std::function<void()> onClosed) { onClosed_ = std::move(onClosed); }

  bool IsOpen() const { return open_; }
  virtual void Open();
  virtual void Close();

  // Full read of the selected profile's lighting, then the panel's view.
  int ReadAll();
  // Timer 1051: the keyboard changed its lighting itself.
  int Refresh();
  void SelectProfile(int profile);
  int SelectedProfile() const { return state_.SelectedProfile; }

  // A key, Fn, D or G button clicked while the panel is open.
  int ToggleKey(int controlId);
  int ResetDefault();
  int SetReportRate(int rate);
  int ReportRate() const { return state_.reportRate; }
  const LightState& State() const { return state_; }

 protected:
  // Shows the mirror in the panel's controls (nothing to show while closed).
  virtual void UpdateView() {}

 private:
  DeviceLink& link_;
  LightState state_;
  bool open_ = false;
  std::function<void()> onClosed_;
};

}  // namespace tarvolin::ui
