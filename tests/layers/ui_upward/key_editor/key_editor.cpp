// Listed as a known offender, but it reaches only what it may: the entry is stale.
#include "core/keys/key_lists.h"
#include "ui/main_window/main_window.h"
