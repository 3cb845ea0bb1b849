/*
 * Draws lighting on the key buttons through their frames, either one colour for all or lit against
 * unlit. Map entries without a button are skipped.
 */
#include "ui/lighting/lighting_key_view.h"

#include "core/lighting/light_ops.h"
#include "core/lighting/light_record.h"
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

QColor LitFrameColour(const LightState& state) {
  const ColourBytes c = ColourToBytes(state.colourC);
  const QColor colour(c[0], c[1], c[2]);
  // Only exact black is replaced: (0, 0, 0) becomes green, while (0, 0, 1) stays as it is.
  return colour == kUnlitFrame ? kLitFrameWhenBlack : colour;
}

void PaintKeyFrames(const KeyButtonMap& buttons, const LightState& state) {
  const QColor lit = LitFrameColour(state);
  // Unlit keys keep a visible black frame here, whereas ClearKeyFrames turns frames off.
  for (const auto& [id, button] : buttons)
    if (button != nullptr) button->SetFrame(LightIsLit(state, id) ? lit : kUnlitFrame, true);
}

}  // namespace tarvolin::ui
