#pragma once
// The keyboard view as the lighting panel's paint surface: while the panel is
// open the key buttons show lighting instead of their assignments. For the
// user-defined per-key effect every key, G and Fn button gets a 2-pixel frame,
// in the colour its LED lights when lit in the selected user mode and black when not.
#include <QColor>

#include <map>

#include "core/lighting/light_state.h"

namespace tarvolin {
class CPngButton;
}  // namespace tarvolin

namespace tarvolin::ui {

// Lit keys of the per-key effect: the record's user colour (colour C, bytes 12 to
// 14), the colour that effect lights its keys in (colour B is the base the other
// keys keep). A black user colour would hide which keys are lit; those frames
// are drawn green.
QColor LitFrameColour(const LightState& state);
inline const QColor kLitFrameWhenBlack{0, 255, 0};
inline const QColor kUnlitFrame{0, 0, 0};

// Control id -> button: the key buttons, the G buttons and Fn of the main window.
using KeyButtonMap = std::map<int, CPngButton*>;

// Frames off and no selection on every button.
void ClearKeyFrames(const KeyButtonMap& buttons);
// Every button framed in one colour.
void FrameAllKeys(const KeyButtonMap& buttons, const QColor& colour);
// Every button framed by whether its LED is lit in the selected slot.
void PaintKeyFrames(const KeyButtonMap& buttons, const LightState& state);

}  // namespace tarvolin::ui
