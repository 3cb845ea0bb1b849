#pragma once
// The caption style of the skinned text buttons of every window.
#include "widgets/png_button.h"

namespace tarvolin {

// "Arial Unicode MS" at `points`, white, orange under the mouse, deeper orange
// pressed, grey disabled, blue selected.
CPngButton::TextStyle DialogCaptionStyle(int points);

}  // namespace tarvolin
