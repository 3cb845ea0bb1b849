// The program sits above every window library.
#include "core/app/app_session.h"
#include "ui/key_editor/key_editor.h"
