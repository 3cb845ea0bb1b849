/*
 * Picks the tray picture: an alert leaves the normal one stored, so after 141 and an alert, icon 0
 * restores 141.
 */
#include "ui/main_window/tray_state.h"

#include "core/common/core_events.h"

namespace tarvolin::ui {

int TrayState::Apply(int mode, int icon) {
  int wanted = 0;
  if (mode == kTrayModeAlert) {
    wanted = kTrayIconAlert;
  } else if (icon != 0) {
    normal_ = icon;
    wanted = icon;
  } else {
    wanted = normal_;
  }
  if (wanted == shown_) return 0;
  shown_ = wanted;
  return wanted;
}

}  // namespace tarvolin::ui
