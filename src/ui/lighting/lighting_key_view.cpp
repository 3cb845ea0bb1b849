#include "ui/lighting/lighting_key_view.h"

#include "core/lighting/light_ops.h"
#include "widgets/png_button.h"

namespace tarvolin::ui {

void ClearKeyFrames(const KeyButtonMap& buttons) {
  for (const auto& [id, button] : buttons) {
    if (button == nullptr) continue;
    button->SetSelected(false, false);
    button->SetFrame(kUnlitFrame, false);
  }
}

void FrameAllKeys(const KeyButtonMap& buttons, const QColor& colour) {
  for (const auto& [id, button] : buttons)
    if (button != nullptr) button->SetFrame(colour, true);
}

void PaintKeyFrames(const KeyButtonMap& buttons, const LightState& state) {
  for (const auto& [id, button] : buttons)
    if (button != nullptr) button->SetFrame(LightIsLit(state, id) ? kLitFrame : kUnlitFrame, true);
}

}  // namespace tarvolin::ui
