#pragma once
// Which tray icon shows: the connection handler shows 128 (no keyboard) or 141
// (keyboard connected) and remembers it as the normal icon; the keyboard's
// consumer usage 0x1811 shows 142 and 0x1810 goes back to the normal icon.
// Plain logic, so that the rule is tested without a tray.
#include <string>

namespace tarvolin::ui {

inline constexpr int kTrayIconNormalDefault = 128;
inline constexpr int kTrayTipMaxChars = 127;

class TrayState {
 public:
  // SetTrayIconState(mode, icon): the icon to show now, or 0 when the shown one
  // does not change (the platform is asked only for a change).
  int Apply(int mode, int icon);
  int Shown() const { return shown_; }
  int Normal() const { return normal_; }
  // At exit the icon is removed and forgotten.
  void Forget() { shown_ = 0; }

 private:
  int shown_ = 0;
  int normal_ = kTrayIconNormalDefault;
};

}  // namespace tarvolin::ui
