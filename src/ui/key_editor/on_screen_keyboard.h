#pragma once
// The desktop's on-screen keyboard, for users who want to pick a key they do not
// have: onboard or florence, whichever is installed.
#include <QString>

namespace tarvolin {

// Full path of the first installed on-screen keyboard, empty when none is.
QString FindOnScreenKeyboard();
// Starts it (argv, no shell); false when none is installed or it cannot start.
bool StartOnScreenKeyboard();

}  // namespace tarvolin
