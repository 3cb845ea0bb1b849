#pragma once
// The caption style of the skinned text buttons of every window.
#include "widgets/png_button.h"

namespace tarvolin {

// "Arial Unicode MS" at `points`: white, also under the mouse (where the picture
// lights the face and edges it in the accent), deeper orange pressed, grey
// disabled, and selected in the skin's accent colour: the one look of every
// choice (profile, report rate, editor tab, flip), readable on the dark face
// where the former blue was not, and apart from a button the mouse is over
// (whose picture the main window also gives its selected buttons).
CPngButton::TextStyle DialogCaptionStyle(int points);

}  // namespace tarvolin
