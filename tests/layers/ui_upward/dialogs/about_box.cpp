// Runs upward: the dialogs sit below the main window.
#include "ui/common/texts.h"
#include "ui/main_window/main_window.h"
