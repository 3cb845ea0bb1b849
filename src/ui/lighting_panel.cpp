/*
 * Forwards each keyboard operation to the light_ops functions with the panel's state and link,
 * returning their result unchanged; reads, key toggles and the reset then refresh the view
 * whatever that result was.
 */
#include "ui/lighting_panel.h"

#include "core/lighting/light_ops.h"

namespace tarvolin::ui {

void LightingPanel::Open() {
  open_ = true;
  UpdateView();
}

void LightingPanel::Close() {
  // A repeated Close stops here, so the callback runs once per opening.
  if (!open_) return;
  open_ = false;
  if (onClosed_) onClosed_();
}

int LightingPanel::ReadAll() {
  const int result = LightReadAll(state_, link_);
  UpdateView();
  return result;
}

int LightingPanel::Refresh() {
  const int result = LightRefresh(state_, link_);
  UpdateView();
  return result;
}

void LightingPanel::SelectProfile(int profile) { state_.SelectedProfile = profile; }

int LightingPanel::ToggleKey(int controlId) {
  const int result = LightToggleKey(state_, link_, controlId);
  UpdateView();
  return result;
}

int LightingPanel::ResetDefault() {
  const int result = LightResetDefault(state_, link_);
  UpdateView();
  return result;
}

int LightingPanel::SetReportRate(int rate) { return LightSetReportRate(state_, link_, rate); }

}  // namespace tarvolin::ui
