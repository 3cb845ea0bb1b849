#pragma once
// The caption style of the skinned text buttons of every window.
#include "widgets/png_button.h"

namespace tarvolin {

// "Arial Unicode MS" at `points`, white, orange under the mouse, deeper orange
// pressed, grey disabled, and selected in the skin's accent colour: the one look
// of every choice (profile, report rate, editor tab, flip), readable on the dark
// button face where the former blue was not.
CPngButton::TextStyle DialogCaptionStyle(int points);

}  // namespace tarvolin
